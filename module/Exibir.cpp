/*
 * Shows a dialog, and for a modal one first compares the server's clock with the local one. A
 * modal form is run by the installed runner or else by exec(), and is deleted at the end; a
 * modeless one is only shown and stays with its owner.
 */
#include "module/Exibir.h"

#include "data/U_FuncoesBanco.h"
#include "platform/app/Seams.h"

#include <QDialog>
#include <QPointer>

const char *const MensagemDataHoraServidor = "Data/hora do servidor é muito diferente do computador local.";

namespace {

constexpr qint64 toleranciaMs = 3 * 60 * 60 * 1000; // 0.125 day

ModalRunner &modalRunner()
{
    static ModalRunner runner;
    return runner;
}

} // namespace

ModalRunner setModalRunner(ModalRunner runner)
{
    // The old runner is returned so that the caller can put it back; an empty one restores exec().
    ModalRunner previous = std::move(modalRunner());
    modalRunner() = std::move(runner);
    return previous;
}

void Exibir(QDialog *Form, bool Modal)
{
    const QDateTime servidor = DataServidor();
    const QDateTime local = platform::app::clock().now();

    if (!Modal) {
        Form->show();
        return;
    }

    QPointer<QDialog> form(Form);
    const qint64 diferenca = local.msecsTo(servidor);
    // Exactly three hours still passes, in either direction. Beyond that the warning replaces the
    // run, and the form is deleted unshown.
    if (diferenca > toleranciaMs || diferenca < -toleranciaMs) {
        platform::app::messages().warning(QString::fromUtf8(MensagemDataHoraServidor));
    } else if (modalRunner()) {
        modalRunner()(*form);
    } else {
        form->exec();
    }
    delete form.data(); // the form may already be gone if it freed itself
}
