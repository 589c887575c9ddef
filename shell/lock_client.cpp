#include "shell/lock_client.h"

#include "platform/deployment.h"
#include "platform/event_wait.h"
#include "platform/prompt.h"
#include "shell/shared_state.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QTcpSocket>

namespace {

enum : int { Idle = 0, Started = 1, Asked = 2, Held = 3, Releasing = 4, Released = 5 };

// Token sent in each state; none while idle or holding.
const char* tokenOf(int state)
{
    switch (state) {
    case Started:
        return "st";
    case Asked:
        return "so";
    case Releasing:
        return "en";
    case Released:
        return "eo";
    default:
        return nullptr;
    }
}

constexpr auto kWaitFlags = QEventLoop::ExcludeUserInputEvents; // a save is waiting

const char* const kAnswers[] = {"stok", "st-1", "so-1", "your", "en-1", "eo-1"};

// Takes the next answer off the front of the stream. Bytes that start no
// answer (line ends, noise) are dropped; an answer still arriving in pieces
// stays for the next read. Empty when no whole answer is there yet.
QByteArray takeAnswer(QByteArray& stream)
{
    qsizetype first = -1;
    QByteArray found;
    for (const char* a : kAnswers) {
        const qsizetype at = stream.indexOf(a);
        if (at >= 0 && (first < 0 || at < first)) {
            first = at;
            found = a;
        }
    }
    if (first < 0) {
        if (stream.size() > 3)
            stream = stream.right(3); // all that can start an answer
        return {};
    }
    stream.remove(0, first + found.size());
    return found;
}

} // namespace

LockClient& LockClient::instance()
{
    // Lives as long as the application object.
    static LockClient* client = new LockClient(QCoreApplication::instance());
    return *client;
}

LockClient::LockClient(QObject* parent)
    : QObject(parent)
    , socket_(new QTcpSocket(this))
{
    connect(socket_, &QTcpSocket::connected, this, &LockClient::lock_on_connect);
    connect(socket_, &QTcpSocket::readyRead, this, &LockClient::lock_on_data);
}

void LockClient::setMark(const QString& mark)
{
    mark_ = mark;
    emit markChanged(mark);
}

void LockClient::setState(int state)
{
    shared().lock_state = state;
    wakeWaits();
}

bool LockClient::acquire(std::chrono::milliseconds limit)
{
    shared().server_result = 0;
    if (shared().server_mode == 0)
        return true;
    setMark(QStringLiteral("●"));
    setState(Idle);
    lock_connect();
    const bool held = waitUntil([] { return shared().lock_state == Held; }, limit, {}, kWaitFlags);
    if (!held) {
        if (shared().lock_state == Asked) {
            abandoned_ = true; // a grant may still come: it goes back at once
        } else {
            socket_->abort(); // the lock was never asked for
            setState(Idle);
        }
        shared().server_result = 1;
        if (asked_)
            prompt().tell(QStringLiteral("他のＰＣで登録中です。しばらくしてから、もう一度登録処理してください"),
                          QStringLiteral("登録処理中"));
        else
            prompt().tell(QStringLiteral("サーバーにアクセスできません。もう一度登録処理してください"),
                          QStringLiteral("サーバー未接続"));
    }
    setMark(QStringLiteral("◎"));
    return held;
}

void LockClient::release(std::chrono::milliseconds limit)
{
    shared().server_result = 0;
    if (shared().server_mode == 0)
        return;
    if (shared().lock_state != Held)
        return;
    setMark(QStringLiteral("○"));
    setState(Releasing);
    lock_send_state();
    if (!waitUntil([] { return shared().lock_state == Idle; }, limit, {}, kWaitFlags))
        shared().server_result = 1;
    setMark(QString());
}

void LockClient::lock_connect()
{
    socket_->abort();
    received_.clear();
    abandoned_ = false;
    asked_ = false;
    socket_->connectToHost(shared().server_name, static_cast<quint16>(deployment().lockPort));
}

void LockClient::lock_send_state()
{
    const char* token = tokenOf(shared().lock_state);
    if (token && socket_->state() == QAbstractSocket::ConnectedState)
        socket_->write(token);
}

void LockClient::lock_on_connect()
{
    const QHostAddress local = socket_->localAddress();
    bool v4 = false;
    const quint32 ip = local.toIPv4Address(&v4);
    const QString dotted = v4 ? QHostAddress(ip).toString() : local.toString();
    socket_->write(dotted.toLatin1() + "##");
    if (shared().lock_state == Idle)
        setState(Started);
}

void LockClient::lock_on_data()
{
    received_ += socket_->readAll();
    for (QByteArray answer = takeAnswer(received_); !answer.isEmpty(); answer = takeAnswer(received_))
        lock_on_answer(answer);
}

// An answer counts only in the step that waits for it; any other is dropped
// without a word, so a confused server cannot make the client repeat itself.
void LockClient::lock_on_answer(const QByteArray& answer)
{
    const int state = shared().lock_state;
    if (state == Started && (answer == "stok" || answer == "your")) {
        lock_send_state();
    } else if (state == Started && answer == "st-1") {
        asked_ = true;
        setState(Asked);
        lock_send_state();
    } else if (state == Asked && answer == "so-1") {
        if (!abandoned_) {
            setState(Held);
            return;
        }
        setState(Releasing); // nobody waits for a late grant: give it back
        lock_send_state();
    } else if (state == Asked && answer == "your") {
        if (abandoned_) { // no longer wanted: start nothing new
            socket_->abort();
            abandoned_ = false;
            setState(Idle);
            return;
        }
        setState(Started);
        lock_send_state();
    } else if (state == Releasing && answer == "en-1") {
        setState(Released);
        lock_send_state();
    } else if (state == Released && answer == "eo-1") {
        setState(Idle);
        abandoned_ = false;
        socket_->disconnectFromHost();
    }
}

bool acquire_server_lock(std::chrono::milliseconds limit)
{
    return LockClient::instance().acquire(limit);
}

void release_server_lock(std::chrono::milliseconds limit)
{
    LockClient::instance().release(limit);
}
