#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace platform::i18n {

/// Translations of the grid controls' built-in texts, read from "traducaodevexpress.ini" in the
/// host executable's folder.
///
/// File layout (plain INI; UTF-8, UTF-16 with a byte-order mark, or else Latin-1):
///
///     ; comment
///     [0]
///     Name=Português
///     cxSGridNoDataInfoText=<Sem dados para exibir>
///     [1]
///     cxSGridNoDataInfoText=<Nenhum registro>
///
/// Each section is one language, counted from 0 in file order (the section's name is only a
/// label); each line `ResourceName=Translated text` gives one text. Resource names ignore case;
/// the text is taken as written, without surrounding blanks. Blank lines and lines starting with
/// ';' or '#' are ignored. The localizer uses language 1, the second section; a file with a single
/// section gives that one.
class GridLocalizer
{
public:
    /// The language the module selects.
    static constexpr int selectedLanguage = 1;

    /// The file's path: "traducaodevexpress.ini" in the folder of the running executable.
    static QString defaultPath();

    /// Loads `path`. A missing file is not an error: returns false and leaves the localizer
    /// inactive. Throws platform::Error when the file exists but cannot be read or is malformed
    /// (the message names the file, and the line for malformed ones); the localizer is then inactive.
    bool load(const QString &path);
    /// Whether a file was loaded.
    bool isActive() const { return m_active; }
    /// The section names in file order (the languages).
    QStringList languages() const { return m_languages; }

    /// The translation of `resourceName` in the selected language, else `fallback`.
    QString text(const QString &resourceName, const QString &fallback) const;

private:
    bool m_active = false;
    QStringList m_languages;
    QHash<QString, QString> m_texts; ///< of the selected language, by lower-case resource name
};

} // namespace platform::i18n
