// Test helper: writes a day's backup set and is killed at the named step.
//   wq_backup_child <step> <folder> <source>... (each source keeps its file name)
#include "shell/exit_backup.h"

#include <QFileInfo>
#include <QString>

#include <csignal>
#include <optional>
#include <vector>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc < 4)
        return 2;
    using exit_backup::Step;
    const char* names[] = {"written", "aside", "in-place"};
    const Step steps[] = {Step::SetWritten, Step::OldSetAside, Step::NewSetInPlace};
    std::optional<Step> killAt;
    for (int i = 0; i < 3; ++i)
        if (std::strcmp(argv[1], names[i]) == 0)
            killAt = steps[i];

    std::vector<exit_backup::SetFile> files;
    for (int i = 3; i < argc; ++i) {
        const QString source = QString::fromLocal8Bit(argv[i]);
        files.push_back({source, QFileInfo(source).fileName()});
    }
    exit_backup::writeDaySet(QString::fromLocal8Bit(argv[2]), files, [&](Step step) {
        if (step == killAt)
            std::raise(SIGKILL);
    });
    return 0;
}
