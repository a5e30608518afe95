#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

namespace platform::i18n {

/// The module's language switch (one instance, owned by the data module): languages 1 Portuguese,
/// 2 Spanish, 3 English. Forms attached through FormTranslation follow the active language.
class LanguageDispatcher : public QObject
{
    Q_OBJECT
public:
    static constexpr int Portuguese = 1;
    static constexpr int Spanish = 2;
    static constexpr int English = 3;
    static constexpr int languageCount = 3;

    explicit LanguageDispatcher(QObject *parent = nullptr);

    /// "Portuguese", "Spanish", "English" for 1..3; empty for any other number.
    static QString languageName(int language);
    static bool isValidLanguage(int language) { return language >= 1 && language <= languageCount; }

    int activeLanguage() const { return m_active; }
    QString activeLanguageName() const { return languageName(m_active); }

    /// Switches every attached form. A number outside 1..3 is ignored (the active language stays)
    /// and false is returned; setting the active language again changes nothing and emits nothing.
    bool setActiveLanguage(int language);

signals:
    void activeLanguageChanged(int language);

private:
    int m_active = Portuguese;
};

} // namespace platform::i18n
