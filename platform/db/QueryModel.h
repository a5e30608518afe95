#pragma once

#include "platform/db/Query.h"

#include <QAbstractTableModel>
#include <QPointer>

namespace platform::db {

/// Read-only table model over a query's buffered rows: one column per field, titled with the
/// field's display label; cells shown as the field's text. Follows open, close and cached edits.
class QueryModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit QueryModel(Query *query, QObject *parent = nullptr);

    Query *query() const { return m_query; }
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QPointer<Query> m_query;
};

/// A data source: a query and its model. platform::views::bindView shows it in a view.
class DataSource : public QObject
{
    Q_OBJECT
public:
    explicit DataSource(Query *query, QObject *parent = nullptr);
    Query *dataSet() const { return m_query; }
    QueryModel *model() const { return m_model; }

private:
    QPointer<Query> m_query;
    QueryModel *m_model;
};

} // namespace platform::db
