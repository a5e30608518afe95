// Money's readers: a decimal text and a double. Never a crash, nothing outside the range, and an
// amount read prints and reads back to the same cents (through a double, up to fifteen digits).
#include "platform/money/Money.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

using platform::money::Money;

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

void amount(const std::optional<Money> &m)
{
    if (!m)
        return;
    check(m->cents() <= Money::kMaxCents && m->cents() >= -Money::kMaxCents);
    check(Money::fromDecimal(m->decimalText()) == m);
    // Fifteen significant digits come back through a double.
    if (m->abs().cents() < 1'000'000'000'000'000)
        check(Money::fromDouble(m->toDouble()) == m);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    amount(Money::fromDecimal(QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size))));
    if (size >= sizeof(double)) {
        double value = 0;
        std::memcpy(&value, data, sizeof value);
        const std::optional<Money> m = Money::fromDouble(value);
        check(!m || std::isfinite(value));
        amount(m);
    }
    return 0;
}
