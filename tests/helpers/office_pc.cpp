// Test helper: one PC of the office test on its own tree (VELMORA_WQ_ROOT,
// VELMORA_WQ_CONFIG), its attendance screen driven by lines on stdin and
// answered on stdout (see office_trees.h). Qt Test runs it, so the screen
// helpers' checks work as in a test; their failures are answered as
// "reply failed".
#include "tests/attendance/screens/office_trees.h"

#include <iostream>
#include <string>

class OfficePc : public QObject {
    Q_OBJECT

private slots:
    void runCommands()
    {
        const Pc pc{qEnvironmentVariable("VELMORA_WQ_ROOT"), qEnvironmentVariable("VELMORA_WQ_CONFIG")};
        AttendanceHarness h;
        const PatientSaves waits;
        QVERIFY(pc.start());
        ent_ridavi* s = h.open();
        QVERIFY(s);
        for (std::string line; std::getline(std::cin, line);) {
            const QString command = QString::fromStdString(line);
            const QString verb = command.section(u' ', 0, 0);
            const QString rest = command.section(u' ', 1);
            QStringList boxes;
            if (verb == QLatin1String("quit"))
                return;
            if (verb == QLatin1String("choose"))
                chooseEmployee(s, rest);
            else if (verb == QLatin1String("type"))
                typeDay(s, rest);
            else if (verb == QLatin1String("save"))
                boxes = clickSave(s);
            else if (verb == QLatin1String("plan"))
                savePlan(s, planOf(rest));
            else
                QFAIL(qPrintable(QStringLiteral("unknown command: ") + command));
            const QString reply = QTest::currentTestFailed() ? office::kReply + QStringLiteral(" failed")
                                                             : office::replyLine(boxes);
            std::cout << reply.toStdString() << std::endl;
            if (QTest::currentTestFailed())
                return;
        }
    }
};

QTEST_MAIN(OfficePc)
#include "office_pc.moc"
