#pragma once

#include <QWidget>
#include <vector>

class QCheckBox;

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

private:
    QCheckBox* m_checkForUpdates = nullptr;
    QCheckBox* m_rememberParameters = nullptr;
};

} // namespace morvel
