/*
 * Turns printed report pages into values a test can compare, and builds the choices the statement
 * runs on. Texts are read straight from a page's list. Check boxes and the logo are judged by ink
 * instead: the page is drawn to an image and the dark share of a rectangle is measured, the
 * rectangle being placed relative to a caption the page printed.
 */
#include "ReportFormSupport.h"

#include "platform/db/Query.h"

#include "platform/report/PageOutput.h"

#include <QApplication>
#include <QPainter>
#include <QTest>
#include <QTimer>

using platform::db::Query;
using platform::report::Page;

const QString kClosingWarning =
    QStringLiteral("Para utilizar a opção \"Desconsiderar Encerramento Exercício\" é necessário existir "
                   "Encerramento do Exercício Contábil para o período informado! Por favor, verifique!");

EmpresaEscolhida alfa()
{
    EmpresaEscolhida e;
    e.codigo = 1;
    e.codigoTexto = QStringLiteral("1");
    e.empresa = QStringLiteral("01 - Alfa Comércio Ltda");
    e.razaoSocial = QStringLiteral("Alfa Comércio Ltda");
    e.cgc = QStringLiteral("00.000.001/0001-00");
    e.inscricaoEstadual = QStringLiteral("IE-1");
    e.endereco = QStringLiteral("Rua 1, 100");
    e.cidade = QStringLiteral("Cidade 1 - SP");
    return e;
}

IncomeStatementChoices choices(const QStringList &filiais)
{
    IncomeStatementChoices c;
    c.empresa = alfa();
    c.filiais = filiais;
    c.anoTexto = QStringLiteral("2024");
    return c;
}

QStringList staged(int key)
{
    Query q;
    // Insertion order: SQLite's rowid, the heap order of PostgreSQL's session table.
    q.setSqlText(
        DreFixture::server() == testserver::ServerKind::PostgreSQL
            ? QStringLiteral("SELECT NUMERO FROM pg_temp.CLAUSULA_IN WHERE CHAVE = :k ORDER BY ctid")
            : QStringLiteral("SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = :k ORDER BY rowid"));
    q.paramByName(QStringLiteral("k")).setAsInteger(key);
    q.open();
    QStringList values;
    for (q.first(); !q.eof(); q.next())
        values << q.field(0).asString();
    return values;
}

QStringList texts(const Page &page, const QString &element)
{
    QStringList found;
    for (const auto &t : page.texts)
        if (t.element == element)
            found << t.text;
    return found;
}

QString printed(const Page &page, const QString &element)
{
    return texts(page, element).join(QString());
}

namespace {

constexpr qreal kPixelsPerMm = 8;

/// The page drawn as the devices draw it.
QImage rendered(const Page &page)
{
    QImage image((page.paperMm * kPixelsPerMm).toSize(), QImage::Format_RGB32);
    // A new QImage holds uninitialised pixels, which `ink` could otherwise count as dark.
    image.fill(Qt::white);
    QPainter painter(&image);
    platform::report::paintPage(painter, page, kPixelsPerMm);
    return image;
}

double ink(const QImage &image, const QRectF &mm)
{
    // Rounded outward to whole pixels, then cut to the page. A rectangle wholly off the page gives
    // 0, which also avoids dividing by zero.
    const QRect pixels =
        QRectF(mm.topLeft() * kPixelsPerMm, mm.size() * kPixelsPerMm).toAlignedRect() & image.rect();
    if (pixels.isEmpty())
        return 0;
    int dark = 0;
    for (int y = pixels.top(); y <= pixels.bottom(); ++y)
        for (int x = pixels.left(); x <= pixels.right(); ++x)
            dark += qGray(image.pixel(x, y)) < 160;
    return double(dark) / (pixels.width() * pixels.height());
}

/// `offset` moved to the top-left corner of the text `element` printed; empty when it printed none.
QRectF besideText(const Page &page, const QString &element, const QRectF &offset)
{
    // The first match counts. With the caption at (20, 10) mm, an offset of {-4.51, -0.28, 4.23,
    // 3.6} gives a box from (15.49, 9.72) to (19.72, 13.32), just left of the caption.
    for (const auto &t : page.texts)
        if (t.element == element)
            return offset.translated(t.mmRect.topLeft());
    return {};
}

} // namespace

PrintedCheckBox checkBoxBeside(const Page &page, const QString &element, const QRectF &offset)
{
    const QRectF box = besideText(page, element, offset);
    if (box.isEmpty())
        return {};
    const QImage image = rendered(page);
    // The square's border lies in the outer part of the box, the tick across its middle.
    const QRectF middle =
        box.adjusted(box.width() * 0.3, box.height() * 0.3, -box.width() * 0.3, -box.height() * 0.3);
    // More than 2 % of dark pixels counts as printed. `middle` drops 30 % on each side, so in a
    // box of 4.23 by 3.6 mm about 1.69 by 1.44 mm decide the tick.
    return {ink(image, box) > 0.02, ink(image, middle) > 0.02};
}

double inkBeside(const Page &page, const QString &element, const QRectF &offset)
{
    const QRectF box = besideText(page, element, offset);
    // 0 means either that the caption was not printed or that the rectangle is blank.
    return box.isEmpty() ? 0 : ink(rendered(page), box);
}

QStringList allTexts(const Page &page)
{
    QStringList found;
    for (const auto &t : page.texts)
        found << t.text;
    return found;
}

EmpresaEscolhida demoEmpresa(int code)
{
    Query q;
    q.loadStatement(QStringLiteral("RelDemonstrativoResultadoAnual_Empresa"));
    q.open();
    // `fromQuery` gets the query while it stands on the matching row. A code that is not found
    // returns a default `EmpresaEscolhida`.
    for (q.first(); !q.eof(); q.next())
        if (q.fieldByName(QStringLiteral("Código")).asFloat() == code)
            return EmpresaEscolhida::fromQuery(q);
    return {};
}

QStringList filiaisPadrao(int code)
{
    Query Q_Filial;
    return IncomeStatementAction::filiaisPadrao(Q_Filial, code);
}

void whenModal(std::function<void(QDialog *)> body)
{
    // Has to be queued before the action that opens the dialog: that action blocks, and the timer
    // fires inside the dialog's modal loop.
    QTimer::singleShot(0, [body = std::move(body)] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        body(dialog);
        // A dialog left open would keep its modal loop, and the test with it, from ending.
        if (dialog->isVisible())
            dialog->reject();
    });
}
