/*
 * Holds two program options and the button for the presets. The options live only in the ticks of
 * their boxes, read and set through the accessors, and a change is not announced by a signal of
 * the class. The button gets its look here but no behaviour: presetButton hands it out for that.
 */
#include "gui/parameters/OptionsTab.h"

#include "gui/parameters/TabBuilding.h"

#include <QCheckBox>
#include <QPushButton>

namespace morvel {

OptionsTab::OptionsTab(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("optionsPage"));
    m_checkForUpdates =
        AddCheckBox(this, "checkForUpdates", "Sprawdzaj nową wersję przy starcie programu",
                    {24, 16, 377, 17}, false);
    m_rememberParameters = AddCheckBox(this, "rememberParameters",
                                       "Zapamiętaj parametry indeksu przy wyjściu z programu",
                                       {24, 39, 377, 17}, false);
    // The button is a child of the tab, so the reference from presetButton is good only while the
    // tab lives.
    m_presets = new QPushButton(QStringLiteral("Zestawy parametrów"), this);
    m_presets->setObjectName(QStringLiteral("presets"));
    m_presets->setAccessibleName(m_presets->text());
    m_presets->setGeometry(405, 14, 130, 22);
}

std::vector<QWidget*> OptionsTab::tabOrder() const {
    return {m_checkForUpdates, m_rememberParameters, m_presets};
}

bool OptionsTab::checkForUpdates() const {
    return m_checkForUpdates->isChecked();
}

void OptionsTab::setCheckForUpdates(bool check) {
    m_checkForUpdates->setChecked(check);
}

bool OptionsTab::rememberParameters() const {
    return m_rememberParameters->isChecked();
}

void OptionsTab::setRememberParameters(bool remember) {
    m_rememberParameters->setChecked(remember);
}

} // namespace morvel
