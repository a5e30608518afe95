#pragma once

#include <functional>

class QDialog;

/// Shows a freshly created report form. Modeless: shown at once, no clock check, the form stays
/// alive (owned by the module's application object). Modal: refused with a warning when the
/// server's clock and the local one are more than three hours apart; otherwise run modally;
/// either way the form is freed afterwards. A failing read of the server clock propagates and
/// leaves the form allocated and hidden.
void Exibir(QDialog *Form, bool Modal);

/// The text of the clock warning.
extern const char *const MensagemDataHoraServidor;

/// How a modal form is run (QDialog::exec by default); tests replace it so nothing blocks.
/// Returns the previous runner; an empty function restores the default.
using ModalRunner = std::function<int(QDialog &)>;
ModalRunner setModalRunner(ModalRunner runner);
