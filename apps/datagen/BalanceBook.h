#pragma once

#include <cstdint>
#include <vector>

namespace tools {

/// Debit and credit sums per account, month, branch and cost object, kept as a flat sorted
/// array of packed keys (24 bytes a row) so that millions of balance rows stay cheap to build.
class BalanceBook
{
public:
    struct Key
    {
        std::int64_t account;
        int yyyymm;
        std::int64_t branch;     ///< -1: none (head office)
        std::int64_t costObject; ///< -1: none
    };

    /// Throws platform::Error when a key part is out of the packed range.
    void add(const Key &key, std::int64_t debitCents, std::int64_t creditCents);

    /// Calls f(key, debitCents, creditCents) once per key, in (account, month, branch,
    /// cost object) order, no-branch and no-cost-object first.
    template <typename F> void forEach(F f)
    {
        compact();
        for (const Entry &e : m_entries)
            f(unpack(e.key), e.debit, e.credit);
    }

    std::size_t size()
    {
        compact();
        return m_entries.size();
    }

private:
    struct Entry
    {
        std::uint64_t key;
        std::int64_t debit;
        std::int64_t credit;
    };

    static std::uint64_t pack(const Key &key);
    static Key unpack(std::uint64_t packed);
    void compact();

    std::vector<Entry> m_entries;
    std::size_t m_compacted = 0; ///< m_entries[0, m_compacted) is sorted with unique keys
};

} // namespace tools
