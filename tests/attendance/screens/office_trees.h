#pragma once

// The trees of an office on one machine: a server root and PCs laid out on
// it by the installer, and the saves typed on their attendance screens.

#include "platform/deployment.h"
#include "platform/widgets/picture_button.h"
#include "shell/startup.h"
#include "tests/attendance/screens/attendance_fixture.h"
#include "tests/support/scripted_prompt.h"
#include "tests/support/waits.h"

#include <QFile>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <memory>

// One PC's tree and deployment file.
struct Pc {
    QString root;
    QString config;

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VELMORA_WQ_ROOT"), root);
        env.insert(QStringLiteral("VELMORA_WQ_CONFIG"), config);
        return env;
    }

    // ridavi's start-up steps as this PC runs them.
    bool start() const
    {
        qputenv("VELMORA_WQ_ROOT", QFile::encodeName(root));
        qputenv("VELMORA_WQ_CONFIG", QFile::encodeName(config));
        resetDeployment();
        shared() = SharedState();
        ScriptedPrompt noBoxes;
        Value syokai_flg;
        return run_startup(syokai_flg) != StartupNext::Stop;
    }

    // A program with this PC's tree and deployment file; its exit code.
    int run(const QString& program, const QStringList& args) const
    {
        const QString what = program.section(u'/', -1) + QStringLiteral(" to end");
        QProcess p;
        p.setProcessEnvironment(environment());
        test_waits::startInOwnGroup(p, program, args);
        if (!test_waits::started(p, what) || !test_waits::finished(p, what) || p.exitStatus() != QProcess::NormalExit)
            return -1;
        const QByteArray err = p.readAllStandardError();
        if (!err.isEmpty())
            qWarning("%s", err.constData());
        return p.exitCode();
    }
};

// A second PC laid out on the server root by the installer, with its own
// deployment file pointing at the lock server's port.
inline std::unique_ptr<Pc> layOutSecondPc(const QTemporaryDir& dir, const QString& name, const Pc& server, quint16 lockPort)
{
    auto pc = std::make_unique<Pc>(Pc{dir.filePath(name), dir.filePath(name + QStringLiteral(".conf"))});
    Deployment d;
    d.databasePassword = FixtureTree::key();
    d.lockPort = lockPort;
    writeDeployment(pc->config, d);
    if (pc->run(qEnvironmentVariable("WQ_BIN_DIR") + QStringLiteral("/wq-install"),
                {"--server-root", server.root, "--usage", "1", "--lock-server", "127.0.0.1"})
        != 0)
        return nullptr;
    return pc;
}

// One save: an employee's days typed, each as day:arrival:departure.
struct PlannedSave {
    QString employee;
    QStringList days;
};

// Plans as text, for a PC run as a child process: saves apart by ";", the
// employee and its days by ",".
inline QString planText(const QList<PlannedSave>& plan)
{
    QStringList saves;
    for (const PlannedSave& p : plan)
        saves << (QStringList{p.employee} + p.days).join(u',');
    return saves.join(u';');
}

inline QList<PlannedSave> planOf(const QString& text)
{
    QList<PlannedSave> plan;
    for (const QString& save : text.split(u';', Qt::SkipEmptyParts)) {
        const QStringList parts = save.split(u',');
        plan << PlannedSave{parts.first(), parts.mid(1)};
    }
    return plan;
}

// Types a day given as day:arrival:departure.
inline void typeDay(ent_ridavi* s, const QString& day)
{
    typeDayTimes(s, day.section(u':', 0, 0).toInt(), day.section(u':', 1, 1), day.section(u':', 2, 2));
}

// Clicks 登録; the boxes the save showed, as "title|text".
inline QStringList clickSave(ent_ridavi* s)
{
    TellLog boxes;
    PatientSaves::renew();
    QTest::mouseClick(s->botan[1], Qt::LeftButton, {}, QPoint(3, 3));
    AttendanceHarness::settle();
    return boxes.shown();
}

// Types and saves each planned save on the attendance screen, choosing the
// employee anew for each (which reads the period back from the database).
inline void savePlan(ent_ridavi* s, const QList<PlannedSave>& plan)
{
    for (const PlannedSave& p : plan) {
        chooseEmployee(s, p.employee);
        for (const QString& day : p.days)
            typeDay(s, day);
        const QStringList boxes = clickSave(s);
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join(u'\n')));
    }
}


// A PC of the office run as a child process (wq_office_pc) on its own tree,
// its attendance screen open, driven one line at a time:
//   choose <社員番号>          chooses the employee (reads the period back)
//   type <day:arrival:departure> types a day
//   save                       clicks 登録
//   plan <planText>            chooses, types and saves each planned save
//   quit
// Each line is answered by one line: "reply" and the boxes shown, each
// "\ttitle|text" with line breaks as "\n"; "reply failed" when a step failed.
namespace office {

inline const QString kReply = QStringLiteral("reply");

inline QString replyLine(const QStringList& boxes)
{
    QString line = kReply;
    for (QString box : boxes)
        line += u'\t' + box.replace(u'\n', QStringLiteral("\\n"));
    return line;
}

inline QStringList boxesOf(const QString& reply)
{
    QStringList boxes = reply.split(u'\t').mid(1);
    for (QString& box : boxes)
        box.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    return boxes;
}

} // namespace office
