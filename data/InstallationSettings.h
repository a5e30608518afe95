#pragma once

#include <QString>

/// Values of this installation that never live in the source: where the server is, who connects,
/// the passwords. Taken from the environment, else from a settings file that only its owner may
/// read. Nothing here is ever logged or shown.
///
///   environment          settings file key
///   KORVA_SERVER_TYPE    SERVER TYPE     sqlite (default) or postgresql
///   KORVA_SERVER_NAME    SERVER NAME     (SQLite: the folder of korva_fis.db and korva_ger.db;
///                                         PostgreSQL: [host[:port]/]database, else PGHOST...)
///   KORVA_USER_NAME      USER NAME
///   KORVA_PASSWORD       PASSWORD
///   KORVA_ROLE_PASSWORD  ROLE PASSWORD   (enables the role KORVA_USER on servers with roles)
///
/// The file is KORVA_SETTINGS_FILE when set, else ~/.config/korva/installation.conf when it
/// exists; lines "KEY=value" (ended by LF, CRLF or CR), '#' or ';' starts a comment line. The file
/// is opened once and the opened file is checked: anything but a regular file, a file that is not
/// the user's own or that its group or others may use, or one larger than maxFileSize is refused.
/// The environment wins key by key.
struct InstallationSettings
{
    QString serverType;
    QString serverName;
    QString userName;
    QString password;
    QString rolePassword;

    /// Throws platform::Error for a settings file that is refused or cannot be read
    /// (the message names the file, never a value).
    static InstallationSettings load();
    /// The settings file that load() reads: KORVA_SETTINGS_FILE, else the default path.
    static QString settingsFilePath();
    /// The keys of a settings file's text; unknown keys and lines without '=' are ignored.
    static InstallationSettings parse(const QByteArray &text);

    static constexpr qint64 maxFileSize = 64 * 1024;
};
