#pragma once

#include <QString>

class QFrame;
class QWidget;

namespace platform::app {

/// Fills the widget's background with white, as the tool bars of the forms and lookups are.
void makeWhite(QWidget *widget);
/// A white frame without a border, named `name`.
QFrame *whitePanel(QWidget *parent, const QString &name);

} // namespace platform::app
