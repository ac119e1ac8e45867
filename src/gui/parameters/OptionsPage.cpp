/*
 * Shows two program options as check boxes and gives access to them through getters and setters.
 * The ticks are the only copy of the values, and the class declares no signal of its own, so its
 * owner reads the getters when it needs the state.
 */
#include "gui/parameters/OptionsPage.h"

#include "gui/parameters/PageBuilding.h"

#include <QCheckBox>

namespace morvel {

// Both boxes are children of the page, which deletes them; the accessors dereference them
// unchecked and rely on being set here.
OptionsPage::OptionsPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("optionsPage"));
    m_checkForUpdates =
        AddCheckBox(this, "checkForUpdates", "Sprawdzaj nową wersję przy starcie programu",
                    {24, 16, 377, 17}, false);
    m_rememberParameters = AddCheckBox(this, "rememberParameters",
                                       "Zapamiętaj parametry indeksu przy wyjściu z programu",
                                       {24, 39, 377, 17}, false);
}

std::vector<QWidget*> OptionsPage::tabOrder() const {
    return {m_checkForUpdates, m_rememberParameters};
}

bool OptionsPage::checkForUpdates() const {
    return m_checkForUpdates->isChecked();
}

void OptionsPage::setCheckForUpdates(bool check) {
    m_checkForUpdates->setChecked(check);
}

bool OptionsPage::rememberParameters() const {
    return m_rememberParameters->isChecked();
}

void OptionsPage::setRememberParameters(bool remember) {
    m_rememberParameters->setChecked(remember);
}

} // namespace morvel
