/*
 * Shows a path's last part while keeping the raw bytes, which are decoded for display only.
 */
#include "gui/widgets/PathField.h"

#include "photolist/FileNamePart.h"

#include <QFile>

namespace morvel {

namespace {

QString Decoded(const std::string& bytes) {
    return QFile::decodeName(QByteArray::fromStdString(bytes));
}

} // namespace

PathField::PathField(QWidget* parent) : QLineEdit(parent) {
    setReadOnly(true);
}

void PathField::setPath(const std::string& path) {
    m_path = path;
    setText(Decoded(FileNamePart(path)));
    setToolTip(Decoded(path));
    // setText leaves the cursor at the end; position 0 shows a long name's start.
    setCursorPosition(0);
}

} // namespace morvel
