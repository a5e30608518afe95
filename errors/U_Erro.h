#pragma once

#include <QDialog>

#include <exception>

class QLabel;
class QMenu;
class QPlainTextEdit;
class QToolButton;

/// The module's error dialog and its exception handler. Translate shows the server's
/// translation of an error's message and keeps the raw text as the technical message; errors of
/// the server's online posting to accounting ("CTB_ONLINE") show the inconsistency list instead.
class TF_Erro : public QDialog
{
    Q_OBJECT
public:
    explicit TF_Erro(QWidget *parent = nullptr);
    ~TF_Erro() override;

    QLabel *Image1;
    QToolButton *SpeedButton1;
    QLabel *Image2;
    QPlainTextEdit *Memo1;
    QMenu *PopupMenu1;
    QAction *Copiarinformaestcnicas1;
    QAction *Fechar1;
    /// Says that Ctrl+C copies the technical information, and that it was copied.
    QLabel *lblCopiar;

    /// The exception handler. The silent abort shows nothing; an object that is no std::exception
    /// goes to the standard error box. Errors of the server steps leave the handler.
    void Translate(std::exception_ptr error);
    void SpeedButton1Click();
    void Copiarinformaestcnicas1Click();

    /// The raw message of the last translated error.
    QString mensagemTecnica() const { return sMensagemTecnica; }
    /// What Copiarinformaestcnicas1Click puts on the clipboard.
    QString informacoesTecnicas() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The dialog has no title bar: it moves when dragged by its background.
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void translateOrdinary(const QString &message);
    void showInconsistencies();

    QString sMensagemTecnica;
    QPoint m_dragOffset;
    bool m_dragging = false;
};

/// The module's one error dialog; created at load, freed by LibExit.
extern TF_Erro *F_Erro;
