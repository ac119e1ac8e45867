#pragma once

#include <QWidget>

class QCheckBox;

namespace morvel {

// The "Inne" tab: the program's own options, which are not index parameters.
class OptionsPage : public QWidget {
    Q_OBJECT
public:
    explicit OptionsPage(QWidget* parent = nullptr);

    bool checkForUpdates() const;
    void setCheckForUpdates(bool check);
    bool rememberParameters() const;
    void setRememberParameters(bool remember);

private:
    QCheckBox* m_checkForUpdates = nullptr;
    QCheckBox* m_rememberParameters = nullptr;
};

} // namespace morvel
