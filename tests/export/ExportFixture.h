#pragma once

#include "doubles/RecordingMessageBoxes.h"
#include "doubles/RecordingSaveDialogs.h"
#include "doubles/RecordingUserOpener.h"
#include "platform/app/Seams.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <QSqlDatabase>
#include <QTemporaryDir>

#include <memory>

/// A typed table adopted as "Data_Base" and opened in `query`, a scratch folder, and recording
/// seams (message boxes, save dialog, the opener) installed for the test's lifetime.
///
/// Columns (declared type -> field type): valor REAL, quantidade INTEGER, data DATE,
/// momento DATETIME, codigo TEXT, nota CLOB, dia TEXT (a date as text). Rows:
///   1: 1234.5, 7, 2024-03-15, 2024-03-15 10:30, "007", "primeira", "15/03/2024"
///   2: all null
///   3: -0.25, -3, 1899-12-31 (before any spreadsheet date), 2024-02-29 23:59:59, "A-1", "", "12:30"
class ExportFixture
{
public:
    ExportFixture();
    ~ExportFixture();

    /// A path in the scratch folder.
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QString folder() const { return m_dir.path(); }
    /// Every entry of the scratch folder, hidden ones included.
    QStringList entries() const;

    platform::db::Query query;
    std::shared_ptr<platform::app::RecordingMessageBoxes> boxes;
    std::shared_ptr<platform::app::RecordingSaveDialogs> dialogs;
    std::shared_ptr<platform::app::RecordingUserOpener> opener;

private:
    QTemporaryDir m_dir;
    QSqlDatabase m_host;
    std::unique_ptr<platform::db::Database> m_database;
    std::shared_ptr<platform::app::MessageBoxes> m_previousBoxes;
    std::shared_ptr<platform::app::SaveDialogs> m_previousDialogs;
    std::shared_ptr<platform::app::UserOpener> m_previousOpener;
};
