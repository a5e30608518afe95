/*
 * Turns a caught exception into what the user sees. Translate extracts the message and passes it
 * either to translateOrdinary, which looks up the wording to show and runs this dialog modally, or
 * to showInconsistencies, which runs the inconsistency form between two catalogue statements. The
 * raw text stays in sMensagemTecnica, so that informacoesTecnicas can set it beside the shown text
 * for the clipboard. The window has no frame, so the mouse handlers move it, while eventFilter
 * takes the copy and closing keys.
 */
#include "errors/U_Erro.h"

#include "errors/ErroImagens.h"
#include "errors/U_ProcessarContabilizacaoInconsistencia.h"
#include "platform/app/Application.h"
#include "platform/app/FormFont.h"
#include "platform/app/Placement.h"
#include "platform/db/Query.h"
#include "server/ServerFault.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QToolButton>

#include <memory>

using platform::app::guarded;

TF_Erro *F_Erro = nullptr;

namespace {

const QString marcadorContabilizacao = QStringLiteral("CTB_ONLINE");
const QString dicaCopiar = QStringLiteral("Ctrl+C copia as informações técnicas");
const QString copiado = QStringLiteral("Informações técnicas copiadas");

QFont sansSerif(bool bold = false)
{
    QFont f = platform::app::formFont();
    f.setBold(bold);
    return f;
}

/// Runs a catalogue statement on a temporary query: the dialog may be gone after a modal loop.
void execStatement(const QString &name)
{
    platform::db::Query query;
    query.loadStatement(name);
    query.execSql();
}

} // namespace

TF_Erro::TF_Erro(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_Erro"));
    setWindowTitle(QStringLiteral("Mensagem"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(479, 208);
    setFont(sansSerif());
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, 479, 208);
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image1->setPixmap(QPixmap::fromImage(imagemFundoErro()));

    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setGeometry(270, 169, 100, 25);
    SpeedButton1->setText(QStringLiteral("&OK"));
    SpeedButton1->setCursor(Qt::PointingHandCursor);
    // Reachable by Tab, but a mouse click does not take the focus away from the memo.
    SpeedButton1->setFocusPolicy(Qt::TabFocus);
    SpeedButton1->setFont(sansSerif(true));
    // Sets both text roles because Memo1 takes the same palette further down, and an editor draws
    // with Text rather than ButtonText.
    QPalette navy = SpeedButton1->palette();
    navy.setColor(QPalette::ButtonText, QColor(0, 0, 128));
    navy.setColor(QPalette::Text, QColor(0, 0, 128));
    SpeedButton1->setPalette(navy);
    // Flat, but framed so that it reads as a button on the white background.
    SpeedButton1->setStyleSheet(QStringLiteral(
        "QToolButton { color: #000080; background: #eef2fa; border: 1px solid #000080; border-radius: 3px; }"
        "QToolButton:hover { background: #dde6f7; }"
        "QToolButton:pressed { background: #c8d5f0; }"
        "QToolButton:focus { border: 2px solid #000080; }"));
    connect(SpeedButton1, &QToolButton::clicked, this, guarded([this](bool) { SpeedButton1Click(); }));
    SpeedButton1->installEventFilter(this);

    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(164, 14, 53, 57);
    Image2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image2->setPixmap(QPixmap::fromImage(imagemExclamacao()));

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(159, 71, 305, 90);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setReadOnly(true);
    Memo1->setTabChangesFocus(true);
    Memo1->setFont(sansSerif());
    Memo1->setPalette(navy);
    // Makes the memo emit customContextMenuRequested instead of opening its built-in menu;
    // PopupMenu1 is shown from that signal.
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);
    Memo1->installEventFilter(this);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Copiarinformaestcnicas1 = PopupMenu1->addAction(QStringLiteral("Copiar informações técnicas"));
    Copiarinformaestcnicas1->setObjectName(QStringLiteral("Copiarinformaestcnicas1"));
    // Shown in the menu; the key itself is taken in eventFilter, before the memo copies a selection.
    Copiarinformaestcnicas1->setShortcut(QKeySequence::Copy);
    Copiarinformaestcnicas1->setShortcutVisibleInContextMenu(true);
    Copiarinformaestcnicas1->setShortcutContext(Qt::WidgetShortcut);
    Fechar1 = PopupMenu1->addAction(QStringLiteral("Fechar"));
    Fechar1->setObjectName(QStringLiteral("Fechar1"));
    Fechar1->setShortcut(QKeySequence(Qt::Key_Return));
    Fechar1->setShortcutContext(Qt::WidgetShortcut);
    Memo1->addAction(Fechar1); // Enter closes while the memo has the focus
    connect(Copiarinformaestcnicas1, &QAction::triggered, this,
            guarded([this](bool) { Copiarinformaestcnicas1Click(); }));
    connect(Fechar1, &QAction::triggered, this, guarded([this](bool) { SpeedButton1Click(); }));
    connect(Memo1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PopupMenu1->popup(platform::app::menuPosition(pos, Memo1)); });

    lblCopiar = new QLabel(dicaCopiar, this);
    lblCopiar->setObjectName(QStringLiteral("lblCopiar"));
    lblCopiar->setGeometry(159, 167, 106, 30);
    lblCopiar->setWordWrap(true);
    lblCopiar->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont small = sansSerif();
    // A font is sized in pixels or in points, and pixelSize() is -1 when points were used, so the
    // reduction by one goes to the unit in use.
    if (small.pixelSize() > 0)
        small.setPixelSize(small.pixelSize() - 1);
    else
        small.setPointSizeF(small.pointSizeF() - 1);
    lblCopiar->setFont(small);
    QPalette grey = lblCopiar->palette();
    grey.setColor(QPalette::WindowText, QColor(96, 96, 112));
    lblCopiar->setPalette(grey);

    // The picture fills the whole dialog and must stay beneath the other children. A plain QLabel
    // passes mouse presses on to its parent, so dragging by the picture reaches mousePressEvent.
    Image1->lower();
    setTabOrder(Memo1, SpeedButton1);
    Memo1->setFocus();
}

TF_Erro::~TF_Erro()
{
    // Destroying some other instance leaves the global pointer alone.
    if (F_Erro == this)
        F_Erro = nullptr;
}

// Rethrows the error to find its type, since an exception_ptr cannot be inspected directly; it
// must not be null. The two branches that return early leave sMensagemTecnica with the text of the
// previous error.
void TF_Erro::Translate(std::exception_ptr error)
{
    QString message;
    try {
        std::rethrow_exception(error);
    } catch (const platform::Abort &) {
        return;
    } catch (const platform::Error &e) {
        message = e.message();
    } catch (const std::exception &e) {
        // The bytes of what() are read as UTF-8; sequences that are not valid UTF-8 come out as
        // replacement characters.
        message = QString::fromUtf8(e.what());
    } catch (...) {
        platform::app::Application::showStandardError(error);
        return;
    }
    // The marker may stand anywhere in the text, but case counts: "ctb_online" is handled as an
    // ordinary message.
    if (message.contains(marcadorContabilizacao, Qt::CaseSensitive))
        showInconsistencies();
    else
        translateOrdinary(message);
}

void TF_Erro::translateOrdinary(const QString &message)
{
    // Stored before the lookup, so the raw text is kept even when the query below throws.
    sMensagemTecnica = message;
    if (server::sessionEnded(message)) {
        // The session is gone: the server's table of messages cannot be read.
        Memo1->setPlainText(server::sessionEndedMessage(message));
    } else {
        // Freed at the end of this block, before the modal loop starts, and also when open()
        // throws. In that case the error leaves Translate and the dialog is not shown.
        auto query = std::make_unique<platform::db::Query>(this);
        query->loadStatement(QStringLiteral("Erro_MensagemErro"));
        // An empty message still goes as text, not as null.
        query->paramByName(QStringLiteral("1")).setAsString(message.isNull() ? QStringLiteral("") : message);
        query->open();
        QString shown = query->fieldByName(QStringLiteral("mensagem")).asString();
        // Leaves LF as the line separator, the one informacoesTecnicas splits the memo's text at.
        shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        Memo1->setPlainText(shown);
    }
    // The label may still say "copied" from the previous showing.
    lblCopiar->setText(dicaCopiar);
    Memo1->setFocus();
    // A shared dialog: it opens over the window the error came from, wherever it was shown before.
    platform::app::placeOnAnchor(this);
    // Blocks until the dialog is closed, normally by done() in SpeedButton1Click.
    exec();
}

// Records the inconsistencies, shows them and then clears them. A failure while showing is held
// back until the form is released and the clearing statement has run, then rethrown. If the first
// statement throws, nothing else runs; if the clearing statement throws, its error leaves in place
// of the one held.
void TF_Erro::showInconsistencies()
{
    execStatement(QStringLiteral("Erro_GravaInconsistencia"));
    std::exception_ptr failure;
    // Becomes null by itself if the form is destroyed during its modal loop, which is why it is
    // tested before deleteLater.
    QPointer<TF_ProcessarContabilizacaoInconsistencia> form;
    try {
        form = createForm<TF_ProcessarContabilizacaoInconsistencia>();
        // The form's FormCreate opens this query too; closing and reopening it reads the rows
        // afresh before the test for emptiness.
        form->Q_Inconsistencia->close();
        form->Q_Inconsistencia->open();
        if (!form->Q_Inconsistencia->isEmpty()) {
            platform::app::placeOnAnchor(form);
            form->exec();
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // Deferred to the event loop, so that events still under way for the form can finish first.
    if (form)
        form->deleteLater();
    execStatement(QStringLiteral("Erro_ZeraInconsistencia"));
    if (failure)
        std::rethrow_exception(failure);
}

void TF_Erro::SpeedButton1Click()
{
    // Reached from the button, the menu's "Fechar" and Enter in the memo; ends the exec() in
    // translateOrdinary.
    done(QDialog::Accepted);
}

// Builds the clipboard text with CR LF line ends. A memo of "A" and "B" gives the first heading,
// A, B, two blank lines, the second heading and the raw message. One blank line comes from the
// break added after the memo block, which already ends in one, the other from the empty entry.
QString TF_Erro::informacoesTecnicas() const
{
    // The memo's text as the lines it shows, each ended by a line break.
    QString shown;
    const QString memo = Memo1->toPlainText();
    if (!memo.isEmpty()) {
        QStringList lines = memo.split(QLatin1Char('\n'));
        // Splitting "A\n" gives "A" and an empty piece; the piece is dropped so that it does not
        // count as another line.
        if (memo.endsWith(QLatin1Char('\n')))
            lines.removeLast();
        for (const QString &line : std::as_const(lines))
            shown += line + QStringLiteral("\r\n");
    }
    const QStringList entries{QStringLiteral("****** Mensagem Exibida ******"), shown, QString(),
                              QStringLiteral("****** Mensagem Técnica ******"), sMensagemTecnica};
    QString text;
    for (const QString &entry : entries)
        text += entry + QStringLiteral("\r\n");
    return text;
}

void TF_Erro::Copiarinformaestcnicas1Click()
{
    QGuiApplication::clipboard()->setText(informacoesTecnicas());
    // Stays until translateOrdinary restores the hint for the next error.
    lblCopiar->setText(copiado);
}

bool TF_Erro::eventFilter(QObject *watched, QEvent *event)
{
    // Enter in the memo closes the dialog, also when the key reaches the memo itself.
    // Ctrl+C copies the technical information (the shown message is part of it), wherever the
    // focus is in the dialog; the memo would otherwise take the key for its own selection.
    if ((event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) &&
        (watched == Memo1 || watched == SpeedButton1) &&
        static_cast<QKeyEvent *>(event)->matches(QKeySequence::Copy)) {
        // Qt sends ShortcutOverride ahead of the key press. Accepting it keeps the key from being
        // used as a shortcut, so it arrives as a KeyPress; copying only then makes one copy for
        // each press.
        if (event->type() == QEvent::KeyPress)
            Copiarinformaestcnicas1->trigger();
        event->accept();
        return true;
    }
    if (watched == Memo1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Key_Return is the main key and Key_Enter the one on the keypad; Fechar1's own shortcut
        // names only the first.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Fechar1->trigger();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TF_Erro::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_dragging = true;
        // The pointer's distance from the window's corner, kept for the whole drag. With the
        // window at (100, 100) and a press at (130, 110) it is (30, 10); moving the pointer to
        // (200, 150) then puts the window at (170, 140).
        m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
        event->accept();
        return;
    }
    QDialog::mousePressEvent(event);
}

void TF_Erro::mouseMoveEvent(QMouseEvent *event)
{
    // The button state is tested as well, so a release that did not arrive here cannot leave the
    // window following the pointer.
    if (m_dragging && (event->buttons() & Qt::LeftButton)) {
        move(event->globalPosition().toPoint() - m_dragOffset);
        event->accept();
        return;
    }
    QDialog::mouseMoveEvent(event);
}

void TF_Erro::mouseReleaseEvent(QMouseEvent *event)
{
    m_dragging = false;
    QDialog::mouseReleaseEvent(event);
}
