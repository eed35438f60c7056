// Takes the single-instance guard as a start of the program would and says
// whether it may run. Usage: korvane_instance_probe <folder> check|crash [arguments...]
//   check: prints "allowed" or "refused" and ends normally.
//   crash: when allowed, ends at once without releasing anything.

#include "entry/app/single_instance.h"

#include <QCoreApplication>
#include <cstdio>
#include <unistd.h>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 3)
        return 2;
    entry::SingleInstanceGuard guard(args[1]);
    const bool allowed = guard.StartupAllowed(args.mid(3));
    std::printf("%s\n", allowed ? "allowed" : "refused");
    std::fflush(stdout);
    if (allowed && args[2] == QLatin1String("crash"))
        ::_exit(0);
    return 0;
}
