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

void LockClient::acquire(std::chrono::milliseconds limit)
{
    shared().server_result = 0;
    if (shared().server_mode == 0)
        return;
    setMark(QStringLiteral("●"));
    setState(Idle);
    lock_connect();
    if (!waitUntil([] { return shared().lock_state == Held; }, limit, {}, kWaitFlags)) {
        if (shared().lock_state == Idle)
            socket_->abort(); // the server has not heard from us
        else
            abandoned_ = true;
        shared().server_result = 1;
        prompt().tell(QStringLiteral("サーバーにアクセスできません。もう一度登録処理してください"),
                      QStringLiteral("サーバー未接続"));
    }
    setMark(QStringLiteral("◎"));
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
    if (received_.size() < 4)
        return;
    // Only the first four characters of an answer count.
    const QByteArray answer = received_.left(4);
    received_.clear();

    int state = shared().lock_state;
    bool done = false;
    if (answer == "stok" || answer == "your")
        state = Started;
    else if (answer == "st-1")
        state = Asked;
    else if (answer == "so-1")
        state = abandoned_ ? Releasing : Held; // nobody waits for a late grant: give it back
    else if (answer == "en-1")
        state = Released;
    else if (answer == "eo-1") {
        state = Idle;
        done = true;
    }
    setState(state);
    if (done) {
        abandoned_ = false;
        socket_->disconnectFromHost();
    }
    lock_send_state();
}

void acquire_server_lock(std::chrono::milliseconds limit)
{
    LockClient::instance().acquire(limit);
}

void release_server_lock(std::chrono::milliseconds limit)
{
    LockClient::instance().release(limit);
}
