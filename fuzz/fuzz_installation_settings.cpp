// Installation-settings parser: never a crash, and no value ever runs across a line end (a CR-only
// file must not carry one key's value, say the password, into another).
#include "data/InstallationSettings.h"

#include <QRegularExpression>

#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

void withinOneLine(const QString &value, const QStringList &lines)
{
    if (value.isEmpty())
        return;
    check(!value.contains(QLatin1Char('\n')) && !value.contains(QLatin1Char('\r')));
    for (const QString &line : lines)
        if (line.contains(value))
            return;
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char *>(data), qsizetype(size));
    const InstallationSettings s = InstallationSettings::parse(text);
    static const QRegularExpression lineEnd(QStringLiteral("[\r\n]"));
    const QStringList lines = QString::fromUtf8(text).split(lineEnd);
    for (const QString *value : {&s.serverName, &s.userName, &s.password, &s.rolePassword})
        withinOneLine(*value, lines);
    return 0;
}
