#pragma once

#include <QImage>

class QWidget;

namespace morvel {

// Shows the picture full-screen, fitted to the screen, until the user clicks it; modal over parent.
void ShowFullScreenPreview(QWidget* parent, const QImage& picture);

} // namespace morvel
