#include "atlas/AtlasData.h"
#include "online/VersionCheck.h"
#include "server/AdminCommands.h"
#include "server/HttpServer.h"
#include "server/HttpService.h"
#include "server/SharedRecordStore.h"
#include "server/StopSignal.h"
#include "settings/ProgramValues.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

const char kUsage[] =
    "usage: roamlog-server --help|--version\n"
    "       roamlog-server serve [--listen HOST:PORT] [--database FILE|postgresql://user:password@host:port/db]\n"
    "                            [--current-version N] [--posts-per-hour N] [--records-per-hour N]\n"
    "                            [--public-url URL] [--connections-per-address N] [--request-timeout SECONDS]\n"
    "                            [--threads N] [--database-connections N]\n"
    "       roamlog-server ban|unban MAC --database ...\n"
    "       roamlog-server remove-record ID|remove-post ID --database ...\n"
    "       roamlog-server stats|export [--all] --database ...\n"
    "       roamlog-server import FILE --database ...\n"
    "A PostgreSQL password is best given in PGPASSWORD or a password file (PGPASSFILE, ~/.pgpass).\n";

int usage(const QString& problem)
{
    std::fprintf(stderr, "roamlog-server: %s\n%s", problem.toLocal8Bit().constData(), kUsage);
    return 2;
}

QString ownVersion()
{
    return QString::number(ProgramValues::kVersionMajor) + QString::number(ProgramValues::kVersionMinor) +
           QString::number(ProgramValues::kVersionRevision);
}

struct Arguments
{
    QString command;
    QStringList values; // the words that are not options
    QString listen = u"127.0.0.1:8080"_s;
    QString database; // serve makes roamlog-server.sqlite when none is given
    QString currentVersion = ownVersion();
    QString publicUrl;
    SharedRecordStore::Limits limits = SharedRecordStore::kDefaultLimits;
    int connectionsPerAddress = 256;
    int requestSeconds = 10;
    int threads = 8;
    int connections = StoreOptions{}.connections;
};

bool readNumber(const QString& text, int* number)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (ok && value >= 0)
        *number = value;
    return ok && value >= 0;
}

std::optional<Arguments> parse(const QStringList& words, QString* problem)
{
    Arguments arguments;
    for (qsizetype i = 1; i < words.size(); ++i) {
        const QString& word = words[i];
        // export --all: the complete records, for a backup that import restores.
        if (!word.startsWith(u"--"_s) || word == u"--all"_s) {
            (arguments.command.isEmpty() ? arguments.command : arguments.values.emplace_back()) = word;
            continue;
        }
        if (i + 1 >= words.size()) {
            *problem = u"%1 needs a value"_s.arg(word);
            return std::nullopt;
        }
        const QString value = words[++i];
        bool ok = true;
        if (word == u"--listen"_s)
            arguments.listen = value;
        else if (word == u"--database"_s)
            arguments.database = value;
        else if (word == u"--current-version"_s)
            arguments.currentVersion = value, ok = value.size() <= 3;
        else if (word == u"--posts-per-hour"_s)
            ok = readNumber(value, &arguments.limits.postsPerHour);
        else if (word == u"--records-per-hour"_s)
            ok = readNumber(value, &arguments.limits.recordsPerHour);
        else if (word == u"--threads"_s)
            ok = readNumber(value, &arguments.threads) && arguments.threads > 0;
        else if (word == u"--connections-per-address"_s)
            ok = readNumber(value, &arguments.connectionsPerAddress);
        else if (word == u"--request-timeout"_s)
            ok = readNumber(value, &arguments.requestSeconds) && arguments.requestSeconds > 0;
        else if (word == u"--public-url"_s)
            arguments.publicUrl = value.endsWith(u'/') ? value : value + u'/',
            ok = value.startsWith(u"http://"_s) || value.startsWith(u"https://"_s);
        else if (word == u"--database-connections"_s)
            ok = readNumber(value, &arguments.connections) && arguments.connections >= 2;
        else {
            *problem = u"unknown option %1"_s.arg(word);
            return std::nullopt;
        }
        if (!ok) {
            *problem = u"%1 %2 is not acceptable"_s.arg(word, value);
            return std::nullopt;
        }
    }
    return arguments;
}

int serve(SharedRecordStore& store, const Arguments& arguments)
{
    const qsizetype colon = arguments.listen.lastIndexOf(u':');
    HttpServer::Options listening;
    listening.host = arguments.listen.left(colon);
    bool portOk = false;
    listening.port = arguments.listen.mid(colon + 1).toInt(&portOk);
    if (colon <= 0 || !portOk || listening.port < 0 || listening.port > 65535)
        return usage(u"--listen needs HOST:PORT, e.g. 127.0.0.1:8080"_s);
    listening.connectionsPerAddress = arguments.connectionsPerAddress;
    listening.requestSeconds = arguments.requestSeconds;
    const ProgramFolders folders = ProgramFolders::forExecutable(
        QCoreApplication::applicationDirPath(), ProgramFolders::kServerSharedFolderBelowPrefix);
    const QString atlasFolder = QDir(folders.shared).filePath(QLatin1String(AtlasData::kFolder));
    HttpService service(store, {arguments.currentVersion, arguments.publicUrl, arguments.threads, atlasFolder});
    HttpServer server(listening, [&service](HttpRequest request, HttpResponder respond) {
        service.handle(std::move(request), std::move(respond));
    });
    // Before any thread starts, so that every thread leaves the signal to the watcher.
    StopSignal stopSignal([&server] {
        std::printf("stopping: answering the requests already received\n");
        std::fflush(stdout);
        server.stop();
    });
    QString problem;
    if (!server.listen(&problem)) {
        std::fprintf(stderr, "roamlog-server: %s\n", problem.toLocal8Bit().constData());
        return 1;
    }
    std::printf("listening on http://%s:%d/\n", listening.host.toLocal8Bit().constData(), server.port());
    std::fflush(stdout);
    // The sort keys are read while the server already answers (a few seconds for a million
    // records); a word search that comes meanwhile waits for them.
    std::thread sortKeys([&store] { store.prepareSearches(); });
    server.run();
    sortKeys.join();
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    // Qt SQL finds its drivers through the application's library paths.
    QCoreApplication application(argc, argv);
    const QStringList words = QCoreApplication::arguments();
    if (words.size() == 2 && (words[1] == u"--help"_s || words[1] == u"-h"_s)) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (words.size() == 2 && words[1] == u"--version"_s) {
        std::printf("roamlog-server %s\n", qPrintable(VersionCheck::programVersionText()));
        return 0;
    }
    QString problem;
    const auto arguments = parse(words, &problem);
    if (!arguments)
        return usage(problem);
    const bool admin = AdminCommands::isAdminCommand(arguments->command);
    if (!admin && arguments->command != u"serve"_s)
        return usage(arguments->command.isEmpty() ? u"no command"_s : u"unknown command %1"_s.arg(arguments->command));
    if (!admin && !arguments->values.isEmpty())
        return usage(u"serve takes no value %1"_s.arg(arguments->values.first()));
    // The operator's commands work on a database that exists: a mistyped name must not leave
    // an empty one behind.
    if (admin && arguments->database.isEmpty())
        return usage(u"%1 needs --database"_s.arg(arguments->command));
    if (admin && !arguments->database.contains(u"://"_s) && !QFileInfo(arguments->database).isFile()) {
        std::fprintf(stderr, "roamlog-server: there is no database %s\n", arguments->database.toLocal8Bit().constData());
        return 1;
    }
    SharedRecordStore store(arguments->database.isEmpty() ? u"roamlog-server.sqlite"_s : arguments->database,
                            {arguments->limits, arguments->connections});
    if (!store.open()) {
        std::fprintf(stderr, "roamlog-server: %s\n", store.error().toLocal8Bit().constData());
        return 1;
    }
    if (admin)
        return AdminCommands::run(store, arguments->command, arguments->values, stdout, stderr);
    return serve(store, *arguments);
}
