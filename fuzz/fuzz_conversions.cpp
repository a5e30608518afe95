// Strict string-to-integer, the float and date try-conversions and FormatFloat: never a crash,
// and a value that converts prints back to the same value.
#include "platform/Error.h"
#include "platform/format/Format.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace fmt = platform::format;

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

void integers(const QString &text)
{
    int value = 0;
    try {
        value = fmt::strToInt(text);
    } catch (const platform::Error &) {
        return;
    }
    check(fmt::strToInt(QString::number(value)) == value);
    check(fmt::strToIntDef(text, value == 0 ? 1 : 0) == value);
}

void floats(const QString &text)
{
    const std::optional<double> value = fmt::tryStrToFloat(text);
    if (!value || !std::isfinite(*value))
        return;
    // Printing keeps 15 significant digits: the printed text reads back to the value within
    // that precision, and prints again as the same text.
    const QString printed = fmt::floatToStr(*value);
    const std::optional<double> again = fmt::tryStrToFloat(printed);
    check(again.has_value());
    check(*again == *value || std::fabs(*again - *value) <= 1e-14 * std::fabs(*value));
    check(fmt::floatToStr(*again) == printed);
}

void dates(const QString &text)
{
    const std::optional<QDateTime> value = fmt::tryStrToDateTime(text);
    if (!value)
        return;
    check(value->isValid());
    const QString printed = fmt::dateTimeToStr(*value);
    const std::optional<QDateTime> again = fmt::tryStrToDateTime(printed);
    check(again.has_value());
    // The printed text has whole seconds, so it reads back to the value without its milliseconds;
    // a time under one second past midnight prints as 00:00:00 and reads back as the bare date.
    check(std::llabs(again->msecsTo(*value)) < 1000);
    QDateTime whole = *value;
    whole.setTime(QTime(value->time().hour(), value->time().minute(), value->time().second()));
    check(*again == whole);
    check(fmt::dateTimeToStr(*again) == fmt::dateTimeToStr(whole));
}

void patterns(const QString &pattern, double value)
{
    const QString text = fmt::formatFloat(pattern, value);
    check(text.size() < 4096 + 64 * pattern.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 512)
        return 0;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    integers(text);
    floats(text);
    dates(text);
    // The first eight bytes as a double (any bit pattern), the rest as a pattern.
    if (size >= 8) {
        double value;
        std::memcpy(&value, data, sizeof value);
        patterns(QString::fromUtf8(reinterpret_cast<const char *>(data + 8), qsizetype(size - 8)), value);
    }
    patterns(text, 1234.5678);
    return 0;
}
