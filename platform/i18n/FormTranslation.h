#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>

namespace platform::i18n {

class LanguageDispatcher;

/// One form's translations: (object name, property) -> a text per language. Attached to a form and
/// the dispatcher, it writes the active language's texts into the form's objects now and on every
/// change of language.
///
/// The object name is that of a child of the form (widget, action, ...) found by findChild; an
/// empty name, or the form's own name, means the form itself (use "windowTitle" for its caption).
/// The property is any Qt property: "text", "toolTip", "windowTitle", "title", ...
/// An empty text for Spanish or English falls back to the Portuguese one.
class FormTranslation : public QObject
{
    Q_OBJECT
public:
    explicit FormTranslation(QObject *parent = nullptr);

    /// Adds or replaces one entry.
    void add(const QString &objectName, const QByteArray &property, const QString &portuguese,
             const QString &spanish, const QString &english);
    /// The entry's text in `language` (1..3); empty when there is no such entry.
    QString text(const QString &objectName, const QByteArray &property, int language) const;

    /// Applies the dispatcher's active language to `form` now and whenever it changes, until this
    /// object, the form or the dispatcher is destroyed. Attaching again replaces the previous link.
    void attach(QWidget *form, LanguageDispatcher &dispatcher);
    /// Writes the texts of `language` into the attached form (nothing when none is attached).
    void apply(int language);
    /// The language last applied (1 before any).
    int language() const { return m_language; }

private:
    struct Entry
    {
        QString objectName;
        QByteArray property;
        std::array<QString, 3> texts;
    };
    QObject *target(const QString &objectName) const;

    QList<Entry> m_entries;
    QPointer<QWidget> m_form;
    QMetaObject::Connection m_connection;
    int m_language = 1;
};

} // namespace platform::i18n
