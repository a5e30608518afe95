#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

/// Incremental updates of a written PDF: new objects and a new trailer appended after the
/// original bytes, which stay as they are (the standard way to change a finished document).
namespace platform::report::pdf {

/// What the last trailer of a document says.
struct Tail
{
    qlonglong xref = 0; ///< offset of the last cross-reference section
    int size = 0;       ///< objects numbered below this
    QByteArray root;    ///< the catalogue's reference, "2 0 R"
    QByteArray info;    ///< the information dictionary's reference, or empty
};

/// The last trailer, or nothing when the document's end cannot be read.
std::optional<Tail> readTail(const QByteArray &pdf);

/// The body of object `number` (what lies between "N 0 obj" and "endobj"), found through the
/// cross-reference sections; nothing when it is not there.
std::optional<QByteArray> objectBody(const QByteArray &pdf, const Tail &tail, int number);

/// The object number of a reference "N 0 R", or -1.
int referencedObject(const QByteArray &reference);

/// A PDF text string: UTF-16BE with its byte order mark, in hex.
QByteArray textString(const QString &text);

/// One object of an update: its number and its body.
struct Object
{
    int number = 0;
    QByteArray body;
};

/// What follows `pdf` to add the objects: them, a cross-reference section for them and a trailer
/// naming `root` and `info` (empty: the previous trailer's).
QByteArray update(const QByteArray &pdf, const Tail &tail, const std::vector<Object> &objects, const QByteArray &root,
                  const QByteArray &info);

/// `pdf` followed by its update().
QByteArray appendUpdate(const QByteArray &pdf, const Tail &tail, const std::vector<Object> &objects,
                        const QByteArray &root, const QByteArray &info);

} // namespace platform::report::pdf
