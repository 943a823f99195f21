// The arguments of the benchmarks that time the windows over generated reservations:
//   --tables DIR   the tables in DIR (generated there when missing), else a temporary folder
//   --runs N       how many runs a figure's median is taken over
//   --dbftool PATH the dbftool timed beside them
#pragma once

#include <QString>
#include <QStringList>

#include <string>

namespace lodgera::bench {

struct TTableBenchArgs {
    std::string Folder;  // ends in "/"
    int Runs = 0;
    QString Dbftool;
};

// `folder` (ending in "/"), `runs` and `dbftool` are the defaults.
inline TTableBenchArgs ParseTableBenchArgs(const QStringList& args, std::string folder, int runs, QString dbftool) {
    TTableBenchArgs a{std::move(folder), runs, std::move(dbftool)};
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == "--tables") a.Folder = args[i + 1].toStdString() + "/";
        if (args[i] == "--runs") a.Runs = args[i + 1].toInt();
        if (args[i] == "--dbftool") a.Dbftool = args[i + 1];
    }
    return a;
}

}  // namespace lodgera::bench
