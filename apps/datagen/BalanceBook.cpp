#include "apps/datagen/BalanceBook.h"

#include "platform/Error.h"

#include <algorithm>

namespace tools {

namespace {

// Bit fields of a packed key, most significant first, so that key order is
// (account, month, branch, cost object). Branch and cost object are stored plus one (none = 0).
constexpr int accountBits = 24, monthBits = 10, branchBits = 10, costObjectBits = 20;
constexpr int baseYear = 2000;
constexpr std::size_t minCompaction = std::size_t(1) << 20;

std::uint64_t field(std::int64_t value, int bits, const char *what)
{
    if (value < 0 || value >= (std::int64_t(1) << bits))
        throw platform::Error(
            QStringLiteral("Saldo fora do intervalo do gerador: %1 %2").arg(QLatin1String(what)).arg(value));
    return static_cast<std::uint64_t>(value);
}

std::int64_t bitsAt(std::uint64_t packed, int shift, int bits)
{
    return static_cast<std::int64_t>((packed >> shift) & ((std::uint64_t(1) << bits) - 1));
}

} // namespace

std::uint64_t BalanceBook::pack(const Key &key)
{
    const std::int64_t month = (key.yyyymm / 100 - baseYear) * 12 + key.yyyymm % 100 - 1;
    std::uint64_t packed = field(key.account, accountBits, "conta");
    packed = packed << monthBits | field(month, monthBits, "mês");
    packed = packed << branchBits | field(key.branch + 1, branchBits, "filial");
    return packed << costObjectBits | field(key.costObject + 1, costObjectBits, "objeto de custo");
}

BalanceBook::Key BalanceBook::unpack(std::uint64_t packed)
{
    const std::int64_t month = bitsAt(packed, costObjectBits + branchBits, monthBits);
    return {bitsAt(packed, costObjectBits + branchBits + monthBits, accountBits),
            static_cast<int>((baseYear + month / 12) * 100 + month % 12 + 1),
            bitsAt(packed, costObjectBits, branchBits) - 1, bitsAt(packed, 0, costObjectBits) - 1};
}

void BalanceBook::add(const Key &key, std::int64_t debitCents, std::int64_t creditCents)
{
    m_entries.push_back({pack(key), debitCents, creditCents});
    // Compacting whenever the unsorted tail outgrows the sorted part keeps the array within
    // about twice the distinct keys, at an amortised O(log n) per row.
    if (m_entries.size() - m_compacted >= std::max(m_compacted, minCompaction))
        compact();
}

void BalanceBook::compact()
{
    if (m_compacted == m_entries.size())
        return;
    const auto byKey = [](const Entry &a, const Entry &b) { return a.key < b.key; };
    const auto tail = m_entries.begin() + static_cast<std::ptrdiff_t>(m_compacted);
    std::sort(tail, m_entries.end(), byKey);
    std::inplace_merge(m_entries.begin(), tail, m_entries.end(), byKey);
    auto out = m_entries.begin();
    for (auto in = m_entries.begin(); in != m_entries.end(); ++in) {
        if (out != m_entries.begin() && (out - 1)->key == in->key) {
            (out - 1)->debit += in->debit;
            (out - 1)->credit += in->credit;
        } else {
            *out++ = *in;
        }
    }
    m_entries.erase(out, m_entries.end());
    m_compacted = m_entries.size();
}

} // namespace tools
