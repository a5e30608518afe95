/*
 * Keeps at most one Qt translator installed: load() takes the previous one out before it tries the
 * new file, so a failed load leaves none, and the destructor ends through the same remove().
 */
#include "data/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

QtTranslations::QtTranslations() = default;

QtTranslations::~QtTranslations()
{
    remove();
}

QString QtTranslations::localeName(int language)
{
    switch (language) {
    case 2:
        return QStringLiteral("es");
    case 3:
        return QStringLiteral("en");
    default:
        return QStringLiteral("pt_BR");
    }
}

bool QtTranslations::load(int language)
{
    remove();
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QStringLiteral("qtbase_") + localeName(language),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    if (!QCoreApplication::installTranslator(translator.get()))
        return false;
    m_translator = std::move(translator);
    return true;
}

void QtTranslations::remove()
{
    if (!m_translator)
        return;
    // The application object may already be gone at shutdown; the translator is then just deleted.
    if (QCoreApplication::instance())
        QCoreApplication::removeTranslator(m_translator.get());
    m_translator.reset();
}
