/*
 * Keeps a table of texts per object and property and writes one language of it into a form. attach
 * ties the table to a form and a dispatcher; from then on each language change reaches apply,
 * which looks up the object with target, picks the string with text and sets the property. Entries
 * added after attach show up at the next apply.
 */
#include "platform/i18n/FormTranslation.h"
#include "platform/i18n/LanguageDispatcher.h"

namespace platform::i18n {

FormTranslation::FormTranslation(QObject *parent) : QObject(parent) {}

void FormTranslation::add(const QString &objectName, const QByteArray &property, const QString &portuguese,
                          const QString &spanish, const QString &english)
{
    // The search before appending keeps each (object, property) pair unique, so text can stop at
    // its first match.
    for (Entry &entry : m_entries) {
        if (entry.objectName == objectName && entry.property == property) {
            entry.texts = {portuguese, spanish, english};
            return;
        }
    }
    m_entries.append(Entry{objectName, property, {portuguese, spanish, english}});
}

QString FormTranslation::text(const QString &objectName, const QByteArray &property, int language) const
{
    if (!LanguageDispatcher::isValidLanguage(language))
        return {};
    for (const Entry &entry : m_entries) {
        if (entry.objectName == objectName && entry.property == property) {
            // The language check above keeps this index within 0..2. Language 2 reads texts[1]
            // and, if that is empty, texts[0].
            const QString &text = entry.texts[language - 1];
            return text.isEmpty() ? entry.texts[0] : text;
        }
    }
    return {};
}

void FormTranslation::attach(QWidget *form, LanguageDispatcher &dispatcher)
{
    // Without this, a second attach would leave the earlier dispatcher still calling apply.
    disconnect(m_connection);
    m_form = form;
    m_connection = connect(&dispatcher, &LanguageDispatcher::activeLanguageChanged, this,
                           [this](int language) { apply(language); });
    apply(dispatcher.activeLanguage());
}

QObject *FormTranslation::target(const QString &objectName) const
{
    // findChild searches below the form and never returns the form itself. m_form must not be null
    // here; apply checks it first.
    if (objectName.isEmpty() || objectName == m_form->objectName())
        return m_form;
    return m_form->findChild<QObject *>(objectName);
}

void FormTranslation::apply(int language)
{
    if (!LanguageDispatcher::isValidLanguage(language))
        return;
    // Recorded before the form check, so language() is up to date even with no form attached.
    m_language = language;
    if (!m_form)
        return;
    for (const Entry &entry : m_entries) {
        // A name the form does not have is skipped: the table may cover controls a form hides.
        QObject *object = target(entry.objectName);
        if (!object)
            continue;
        // setProperty would silently create a dynamic property for an unknown name, so a mistyped
        // one is reported instead.
        if (object->metaObject()->indexOfProperty(entry.property.constData()) < 0) {
            qWarning("FormTranslation: %s has no property %s", qPrintable(entry.objectName),
                     entry.property.constData());
            continue;
        }
        object->setProperty(entry.property.constData(), text(entry.objectName, entry.property, language));
    }
}

} // namespace platform::i18n
