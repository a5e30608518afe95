#pragma once

#include <QString>

#include <memory>

class QTranslator;

/// Qt's own texts (standard dialogs and buttons, key names in shortcuts) in the module's language,
/// from the system's Qt translations (Debian's qt6-translations-l10n). Installed in the
/// application from load() until remove() or the object's end.
class QtTranslations
{
public:
    QtTranslations();
    ~QtTranslations();
    QtTranslations(const QtTranslations &) = delete;
    QtTranslations &operator=(const QtTranslations &) = delete;

    /// Installs Qt's texts for `language` (1 Portuguese, 2 Spanish, 3 English) in place of the
    /// ones installed before; false when the system has none for it (Qt then speaks English).
    bool load(int language);
    void remove();
    bool isInstalled() const { return m_translator != nullptr; }

    /// The locale name of a module language: "pt_BR", "es", "en".
    static QString localeName(int language);

private:
    std::unique_ptr<QTranslator> m_translator;
};
