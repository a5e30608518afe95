/*
 * Checks the balance sums against a plain reference table, and the key limits against keys outside
 * them. One test feeds the same random rows to a BalanceBook and to a vector indexed by key, then
 * compares the two walks as text. The other takes one bad key per data row, adds it to an empty
 * book and expects a throw that leaves the book empty.
 */
#include "BalanceBookTest.h"

#include "apps/datagen/BalanceBook.h"
#include "platform/Error.h"

#include <QTest>

#include <random>
#include <vector>

using tools::BalanceBook;

void BalanceBookTest::sumsPerKeyInKeyOrderAcrossCompactions()
{
    // Enough rows for several compactions (the first comes at about a million), keys drawn so
    // that most repeat, the packed range's ends included. Every key part list is ascending, so
    // the reference table, walked in index order, is in key order.
    const std::int64_t accounts[] = {1, 2, 3, 57, 1000, 2999, (1 << 24) - 1};
    const int months[] = {200001, 202401, 202412, 202501, 202512, 208504};
    // Branches from -1 to 1022 are 1024 values, which fill ten bits; 1023 is the first one refused
    // by the other test.
    const std::int64_t branches[] = {-1, 0, 2, 8, 1022};
    const std::int64_t costObjects[] = {-1, 1, 212, 1240, (1 << 20) - 2};
    constexpr std::size_t na = std::size(accounts), nm = std::size(months), nb = std::size(branches),
                          nc = std::size(costObjects);
    std::vector<std::pair<std::int64_t, std::int64_t>> expected(na * nm * nb * nc);
    std::vector<bool> used(expected.size());

    // The seed is fixed, so every run draws the same rows and a failure can be repeated.
    std::mt19937_64 random(11);
    BalanceBook book;
    for (int i = 0; i < 2'600'000; ++i) {
        const std::uint64_t r = random();
        const std::size_t a = r % na, m = (r >> 8) % nm, b = (r >> 16) % nb, c = (r >> 24) % nc;
        const std::int64_t cents = static_cast<std::int64_t>(r >> 32 & 0xffff);
        const bool debit = (r >> 50) & 1;
        book.add({accounts[a], months[m], branches[b], costObjects[c]}, debit ? cents : 0, debit ? 0 : cents);
        // The four indices are read as digits of one number, account first, so ascending cells are
        // ascending keys. With a=1, m=2, b=3, c=4 the cell is ((1*6+2)*5+3)*5+4 = 219. The loop
        // below undoes it: 219%5=4, 43%5=3, 8%6=2, 8/6=1.
        const std::size_t cell = ((a * nm + m) * nb + b) * nc + c;
        (debit ? expected[cell].first : expected[cell].second) += cents;
        // Kept apart from the sums because an amount may be 0: a key that got only zero amounts
        // must still be listed.
        used[cell] = true;
    }

    QList<QString> want, got;
    for (std::size_t cell = 0; cell < expected.size(); ++cell) {
        if (!used[cell])
            continue;
        const std::size_t c = cell % nc, b = cell / nc % nb, m = cell / nc / nb % nm, a = cell / nc / nb / nm;
        want << QStringLiteral("%1 %2 %3 %4: %5 %6")
                    .arg(accounts[a])
                    .arg(months[m])
                    .arg(branches[b])
                    .arg(costObjects[c])
                    .arg(expected[cell].first)
                    .arg(expected[cell].second);
    }
    book.forEach([&](const BalanceBook::Key &key, std::int64_t debit, std::int64_t credit) {
        got << QStringLiteral("%1 %2 %3 %4: %5 %6")
                   .arg(key.account)
                   .arg(key.yyyymm)
                   .arg(key.branch)
                   .arg(key.costObject)
                   .arg(debit)
                   .arg(credit);
    });
    // Comparing whole lists checks the order too, and catches a key that is missing or handed out
    // twice because a compaction left it unmerged.
    QCOMPARE(got, want);
}

void BalanceBookTest::keyOutOfRangeIsRefused_data()
{
    QTest::addColumn<qint64>("account");
    QTest::addColumn<int>("yyyymm");
    QTest::addColumn<qint64>("branch");
    QTest::addColumn<qint64>("costObject");
    QTest::newRow("account past 24 bits") << qint64(1 << 24) << 202401 << qint64(-1) << qint64(-1);
    QTest::newRow("negative account") << qint64(-5) << 202401 << qint64(-1) << qint64(-1);
    QTest::newRow("month before 2000") << qint64(1) << 199912 << qint64(-1) << qint64(-1);
    QTest::newRow("branch past 10 bits") << qint64(1) << 202401 << qint64(1023) << qint64(-1);
    QTest::newRow("cost object below none") << qint64(1) << 202401 << qint64(-1) << qint64(-2);
    QTest::newRow("cost object past 20 bits") << qint64(1) << 202401 << qint64(-1) << qint64(1 << 20);
}

void BalanceBookTest::keyOutOfRangeIsRefused()
{
    QFETCH(qint64, account);
    QFETCH(int, yyyymm);
    QFETCH(qint64, branch);
    QFETCH(qint64, costObject);
    BalanceBook book;
    QVERIFY_THROWS_EXCEPTION(platform::Error, book.add({account, yyyymm, branch, costObject}, 1, 0));
    // A refused key must leave no entry behind.
    QCOMPARE(book.size(), std::size_t(0));
}
