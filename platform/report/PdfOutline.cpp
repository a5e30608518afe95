#include "platform/report/PdfOutline.h"

#include "platform/report/PdfUpdate.h"

#include <QHash>
#include <QList>

#include <algorithm>
#include <utility>

namespace platform::report {

void OutlineCollector::add(const Page &page, int pageIndex)
{
    if (!m_rule)
        return;
    // A key printed again (a continued group's heading on the next page) is marked where it began.
    for (const PageRegion &region : page.regions)
        if (const std::optional<OutlineHeading> heading = m_rule(region.key);
            heading && !std::exchange(m_seen[region.key], true))
            m_entries.push_back(
                {heading->title, qMax(0, heading->level), pageIndex, region.mmRect.top(), page.paperMm.height()});
}

std::vector<OutlineEntry> outlineOf(const std::vector<Page> &pages, const OutlineRule &rule)
{
    OutlineCollector collector(rule);
    for (size_t i = 0; i < pages.size(); ++i)
        collector.add(pages[i], int(i));
    return collector.entries();
}

namespace {

/// A node of the outline tree: an entry's index and its children's nodes.
struct Node
{
    int entry = -1;
    std::vector<int> children; ///< indexes into the node list
};

/// The references of the page objects, in page order, from the catalogue's page tree.
QList<QByteArray> pageReferences(const QByteArray &pdf, const pdf::Tail &tail, const QByteArray &catalogue)
{
    QList<QByteArray> pages;
    const qsizetype at = catalogue.indexOf("/Pages");
    if (at < 0)
        return pages;
    const QList<QByteArray> ref = catalogue.mid(at + 6, 32).simplified().split(' ');
    if (ref.size() < 3)
        return pages;
    // The tree's nodes, depth first: a node with /Kids is walked, a leaf is a page.
    std::vector<int> pending{ref.at(0).toInt()};
    for (int guard = 0; !pending.empty() && guard < 100000; ++guard) {
        const int number = pending.front();
        pending.erase(pending.begin());
        const std::optional<QByteArray> body = pdf::objectBody(pdf, tail, number);
        if (!body)
            return {};
        const qsizetype kids = body->indexOf("/Kids");
        if (kids < 0) {
            pages << QByteArray::number(number) + " 0 R";
            continue;
        }
        const qsizetype open = body->indexOf('[', kids);
        const qsizetype close = body->indexOf(']', open);
        if (open < 0 || close < 0)
            return {};
        const QList<QByteArray> tokens = body->mid(open + 1, close - open - 1).simplified().split(' ');
        std::vector<int> children;
        for (qsizetype i = 0; i + 2 < tokens.size(); i += 3)
            children.push_back(tokens.at(i).toInt());
        pending.insert(pending.begin(), children.begin(), children.end());
    }
    return pages;
}

} // namespace

QByteArray withOutline(const QByteArray &pdf, const std::vector<OutlineEntry> &entries)
{
    return pdf + outlineUpdate(pdf, entries);
}

QByteArray outlineUpdate(const QByteArray &pdf, const std::vector<OutlineEntry> &entries)
{
    if (entries.empty())
        return {};
    const std::optional<pdf::Tail> tail = pdf::readTail(pdf);
    if (!tail)
        return {};
    const std::optional<QByteArray> catalogue = pdf::objectBody(pdf, *tail, pdf::referencedObject(tail->root));
    if (!catalogue || catalogue->contains("/Outlines"))
        return {};
    const QList<QByteArray> pages = pageReferences(pdf, *tail, *catalogue);
    if (pages.isEmpty())
        return {};

    // The tree: each entry under the nearest earlier entry of a lower level.
    std::vector<Node> nodes(1); // node 0 is the outline's root
    std::vector<int> open{0};   // the path from the root to the last node
    std::vector<int> levels{-1};
    for (int i = 0; i < int(entries.size()); ++i) {
        if (entries[size_t(i)].pageIndex < 0 || entries[size_t(i)].pageIndex >= pages.size())
            continue;
        while (levels.back() >= entries[size_t(i)].level)
            open.pop_back(), levels.pop_back();
        nodes.push_back({i, {}});
        const int node = int(nodes.size()) - 1;
        nodes[size_t(open.back())].children.push_back(node);
        open.push_back(node);
        levels.push_back(entries[size_t(i)].level);
    }
    if (nodes.size() == 1)
        return {};

    const int first = tail->size; // node k is object first + k
    auto ref = [first](int node) { return QByteArray::number(first + node) + " 0 R"; };
    std::vector<int> parent(nodes.size(), -1);
    for (size_t n = 0; n < nodes.size(); ++n)
        for (int child : nodes[n].children)
            parent[size_t(child)] = int(n);
    // Visible descendants: the root and the top level are open, deeper levels closed.
    auto visible = [&nodes](int node) { return int(nodes[size_t(node)].children.size()); };

    std::vector<pdf::Object> objects;
    for (int n = 0; n < int(nodes.size()); ++n) {
        const Node &node = nodes[size_t(n)];
        QByteArray body = "<<";
        if (n == 0) {
            int count = 0;
            for (int child : node.children)
                count += 1 + visible(child);
            body += " /Type /Outlines /Count " + QByteArray::number(count);
        } else {
            const OutlineEntry &entry = entries[size_t(node.entry)];
            const std::vector<int> &siblings = nodes[size_t(parent[size_t(n)])].children;
            const auto at = std::find(siblings.begin(), siblings.end(), n) - siblings.begin();
            body += " /Title " + pdf::textString(entry.title) + " /Parent " + ref(parent[size_t(n)]);
            if (at > 0)
                body += " /Prev " + ref(siblings[size_t(at - 1)]);
            if (size_t(at) + 1 < siblings.size())
                body += " /Next " + ref(siblings[size_t(at + 1)]);
            // The page at the heading's height (PDF units: points up from the paper's bottom edge).
            const qreal top = (entry.paperHeightMm - entry.topMm) * 72.0 / 25.4;
            body += " /Dest [" + pages.at(entry.pageIndex) + " /XYZ 0 " + QByteArray::number(qRound(top)) +
                    " null]";
            if (!node.children.empty()) {
                const bool top = parent[size_t(n)] == 0;
                const int count = int(node.children.size());
                body += " /Count " + QByteArray::number(top ? count : -count);
            }
        }
        if (!node.children.empty())
            body += " /First " + ref(node.children.front()) + " /Last " + ref(node.children.back());
        body += " >>";
        objects.push_back({first + n, body});
    }

    // The catalogue again, naming the outline and opening with it shown.
    QByteArray newCatalogue = catalogue->trimmed();
    const qsizetype end = newCatalogue.lastIndexOf(">>");
    if (end < 0)
        return {};
    newCatalogue.insert(end, "/Outlines " + ref(0) + "\n/PageMode /UseOutlines\n");
    const int catalogueNumber = pdf::referencedObject(tail->root);
    objects.push_back({catalogueNumber, newCatalogue});
    return pdf::update(pdf, *tail, objects, tail->root, {});
}

} // namespace platform::report
