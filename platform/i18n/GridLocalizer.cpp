/*
 * Reads the translation file into a lookup table and answers text queries from it. load decodes
 * the bytes, parses every section line by line and keeps the texts of one section only; text then
 * serves lookups, returning the caller's fallback for names the table lacks. A syntax error in any
 * section rejects the whole file, even if that section would not have been kept.
 */
#include "platform/i18n/GridLocalizer.h"

#include "platform/Error.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QStringDecoder>

namespace platform::i18n {

namespace {

using Section = QHash<QString, QString>;

[[noreturn]] void malformed(const QString &path, int line, const QString &why)
{
    throw Error(QStringLiteral("Arquivo de tradução \"%1\" inválido na linha %2: %3")
                    .arg(QDir::toNativeSeparators(path))
                    .arg(line)
                    .arg(why));
}

QString decode(const QByteArray &bytes)
{
    // Without a byte-order mark UTF-8 is assumed; if the decoder reports an error, the whole file
    // is read again as Latin-1.
    const auto encoding = QStringConverter::encodingForData(bytes).value_or(QStringConverter::Utf8);
    QStringDecoder decoder(encoding);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        text = QString::fromLatin1(bytes); // files saved by older Windows editors
    // A mark left in front would survive trimmed() and hide the '[' of a first section line.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

} // namespace

QString GridLocalizer::defaultPath()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("traducaodevexpress.ini"));
}

bool GridLocalizer::load(const QString &path)
{
    // The old state is cleared first and m_active is set only at the very end, so each early
    // return or throw leaves the localizer inactive and empty.
    m_active = false;
    m_languages.clear();
    m_texts.clear();

    const QFileInfo info(path);
    if (!info.exists())
        return false;
    QFile file(path);
    if (info.isDir() || !file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Não foi possível ler o arquivo de tradução \"%1\": %2")
                        .arg(QDir::toNativeSeparators(path),
                             info.isDir() ? QStringLiteral("é uma pasta") : file.errorString()));
    const QString text = decode(file.readAll());
    // readAll returns whatever it got, so a failure partway shows only in the file's error state.
    if (file.error() != QFileDevice::NoError)
        throw Error(QStringLiteral("Não foi possível ler o arquivo de tradução \"%1\": %2")
                        .arg(QDir::toNativeSeparators(path), file.errorString()));

    // Filled in parallel: sections.at(i) belongs to names.at(i). A repeated section name opens a
    // new section, since position decides the language.
    QStringList names;
    QList<Section> sections;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        // Trimming also removes the '\r' of Windows line ends.
        const QString line = lines.at(i).trimmed();
        const int number = i + 1;
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            if (!line.endsWith(QLatin1Char(']')))
                malformed(path, number, QStringLiteral("seção sem \"]\""));
            const QString name = line.mid(1, line.size() - 2).trimmed();
            if (name.isEmpty())
                malformed(path, number, QStringLiteral("seção sem nome"));
            names.append(name);
            sections.append(Section());
            continue;
        }
        // Only the first '=' splits the line, so "a=b=c" stores "b=c" under "a".
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0)
            malformed(path, number, QStringLiteral("falta \"=\""));
        const QString key = line.left(equals).trimmed();
        if (key.isEmpty())
            malformed(path, number, QStringLiteral("nome vazio antes de \"=\""));
        if (sections.isEmpty())
            malformed(path, number, QStringLiteral("texto antes da primeira seção"));
        // A repeated name overwrites the earlier text. Keys are lowered here and in text(), and
        // the two must stay alike.
        sections.last().insert(key.toLower(), line.mid(equals + 1).trimmed());
    }

    m_languages = names;
    if (!sections.isEmpty())
        m_texts = sections.size() > selectedLanguage ? sections.at(selectedLanguage) : sections.first();
    m_active = true;
    return true;
}

QString GridLocalizer::text(const QString &resourceName, const QString &fallback) const
{
    // The fallback is used only when the name is absent; a line with nothing after '=' yields an
    // empty text.
    return m_texts.value(resourceName.toLower(), fallback);
}

} // namespace platform::i18n
