#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// A throw-away PostgreSQL server for one test program: a new cluster in a temporary folder,
// listening on a free 127.0.0.1 port, with a password-protected user and an empty database
// (pg_trgm installed). Run as root, the cluster belongs to the unprivileged "postgres" user.
// The server is stopped and the folder removed when the object goes; it also stops by itself
// if the test program dies, so no test leaves a server behind.
class PostgresInstance
{
public:
    PostgresInstance();
    ~PostgresInstance();
    PostgresInstance(const PostgresInstance&) = delete;
    PostgresInstance& operator=(const PostgresInstance&) = delete;

    // Creates and starts the cluster; false with skipReason() set when that cannot be done.
    bool start();
    QString skipReason() const { return m_reason; }

    // "postgresql://user:password@127.0.0.1:PORT/dbname"; empty until start() succeeded.
    QString databaseUrl() const;
    // Creates another empty database of the same user; its address, or empty when that failed.
    QString addDatabase(const QString& name);
    // Creates a role that may only read the tables of the database as they are now; the
    // database's address as that role, or empty when that failed.
    QString addReader(const QString& name);

    static QString binaryFolder(); // ROAMLOG_PG_BIN, else the Debian PostgreSQL 15 folder

private:
    bool fail(const QString& reason);
    bool prepareFolder();
    bool initCluster();
    bool startServer();
    bool createDatabase();
    QStringList adminConnection() const; // psql's options up to the database name
    QString urlOf(const QString& user, const QString& password, const QString& database) const;
    QString dataFolder() const;
    bool runTool(const QString& tool, const QStringList& arguments, QString* output);
    void stop();
    void asServerUser(QProcess& process, const QString& program, const QStringList& arguments) const;

    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_server;
    quint16 m_port = 0;
    QString m_password;
    bool m_asRoot = false;
    QString m_reason;
};
