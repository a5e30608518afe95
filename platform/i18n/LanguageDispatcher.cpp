/*
 * Holds the active language number and announces real changes through a signal.
 */
#include "platform/i18n/LanguageDispatcher.h"

namespace platform::i18n {

LanguageDispatcher::LanguageDispatcher(QObject *parent) : QObject(parent) {}

QString LanguageDispatcher::languageName(int language)
{
    switch (language) {
    case Portuguese:
        return QStringLiteral("Portuguese");
    case Spanish:
        return QStringLiteral("Spanish");
    case English:
        return QStringLiteral("English");
    default:
        return {};
    }
}

bool LanguageDispatcher::setActiveLanguage(int language)
{
    if (!isValidLanguage(language))
        return false;
    if (language != m_active) {
        // Stored before the signal goes out, so a slot that asks activeLanguage() already gets the
        // new value.
        m_active = language;
        emit activeLanguageChanged(language);
    }
    return true;
}

} // namespace platform::i18n
