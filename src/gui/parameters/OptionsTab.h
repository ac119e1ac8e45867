#pragma once

#include <QWidget>
#include <vector>

class QCheckBox;
class QPushButton;

namespace morvel {

// The "Inne" tab: the program's own options, which are not index parameters.
class OptionsTab : public QWidget {
    Q_OBJECT
public:
    explicit OptionsTab(QWidget* parent = nullptr);

    // The controls in the order Tab visits them: top to bottom.
    std::vector<QWidget*> tabOrder() const;

    bool checkForUpdates() const;
    void setCheckForUpdates(bool check);
    bool rememberParameters() const;
    void setRememberParameters(bool remember);
    // "Zestawy parametrów": the button whose menu applies, saves and deletes presets.
    QPushButton& presetButton() const { return *m_presets; }

private:
    QCheckBox* m_checkForUpdates = nullptr;
    QCheckBox* m_rememberParameters = nullptr;
    QPushButton* m_presets = nullptr;
};

} // namespace morvel
