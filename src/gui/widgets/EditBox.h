#pragma once

#include <QLineEdit>

namespace morvel {

// A one-line edit box that reports the characters typed into it and the focus leaving it for
// another control of the window. The characters are passed on to the box unchanged.
class EditBox : public QLineEdit {
    Q_OBJECT
public:
    static constexpr int kEnterCharacter = 13;

    explicit EditBox(QWidget* parent = nullptr);

signals:
    // The character code of a key that types one; Return and Enter type character 13.
    void characterTyped(int character);
    void left();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};

} // namespace morvel
