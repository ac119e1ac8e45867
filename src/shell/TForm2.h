#pragma once

class QWidget;

namespace morvel {

// Shows the about box centred over parent until the user clicks it; modal.
void ShowAboutBox(QWidget* parent);

} // namespace morvel
