#include "gui/parameters/OptionsTab.h"

#include "gui/parameters/TabBuilding.h"

#include <QCheckBox>

namespace morvel {

OptionsTab::OptionsTab(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("optionsPage"));
    m_checkForUpdates =
        AddCheckBox(this, "checkForUpdates", "Sprawdzaj nową wersję przy starcie programu",
                    {24, 16, 377, 17}, false);
    m_rememberParameters = AddCheckBox(this, "rememberParameters",
                                       "Zapamiętaj parametry indeksu przy wyjściu z programu",
                                       {24, 39, 377, 17}, false);
}

std::vector<QWidget*> OptionsTab::tabOrder() const {
    return {m_checkForUpdates, m_rememberParameters};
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
