#pragma once

#include <QProcess>
#include <QTemporaryDir>

#include <memory>

// A throw-away PostgreSQL server for one test program: a new cluster in a temporary folder,
// listening on a free 127.0.0.1 port, with a password-protected user and an empty database.
// Run as root, the cluster belongs to the unprivileged "postgres" user. The server is stopped
// and the folder removed when the object goes; it also stops by itself if the test program
// dies, so no test leaves a server behind.
class PostgresInstance
{
public:
    explicit PostgresInstance(int maxConnections = 100);
    ~PostgresInstance() { stop(); }
    PostgresInstance(const PostgresInstance&) = delete;
    PostgresInstance& operator=(const PostgresInstance&) = delete;

    // Creates and starts the cluster; false with skipReason() set when that cannot be done.
    bool start();
    QString skipReason() const { return m_reason; }
    void stop(); // as an operator would ("pg_ctl stop -m fast")
    bool run();  // starts it (again) on the same port, with its data

    // "postgresql://user:password@127.0.0.1:PORT/dbname"; empty until start() succeeded.
    QString databaseUrl() const;
    // Another empty database of the same user, or a role that may only read the tables of the
    // database as they are now: its address, or empty when that failed.
    QString addDatabase(const QString& name);
    QString addReader(const QString& name);

private:
    bool fail(const QString& reason);
    bool psql(const QString& database, const QStringList& commands);
    bool runTool(const QString& tool, const QStringList& arguments, QString* output = nullptr);
    void asServerUser(QProcess& process, const QString& tool, const QStringList& arguments) const;
    QString urlOf(const QString& user, const QString& password, const QString& database) const;

    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_server;
    int m_maxConnections;
    quint16 m_port = 0;
    QString m_password;
    QString m_reason;
};
