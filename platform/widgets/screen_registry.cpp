/*
 * Keeps one entry per form name holding its factory, its kind and guarded pointers to the live
 * form and, for a child form, its MDI frame. show builds the form on first use, wraps a child form
 * in a sub-window when an area is set, and then brings the frame or window forward. unload clears
 * the entry's pointers at once and defers the destruction. Because the pointers are QPointers, a
 * form deleted when its window closes reads as not loaded again.
 */
#include "platform/widgets/screen_registry.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>

ScreenRegistry::ScreenRegistry(QObject* parent) : QObject(parent) {}

ScreenRegistry::~ScreenRegistry() = default;

void ScreenRegistry::setMdiArea(QMdiArea* area)
{
    if (area_)
        disconnect(area_, nullptr, this, nullptr);
    area_ = area;
    if (area)
        connect(area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
            // A null sub-window or an empty frame raises no signal.
            if (sub && sub->widget())
                emit activated(sub->widget());
        });
}

void ScreenRegistry::registerForm(const QString& name, Factory factory, Kind kind)
{
    // Registering a name again replaces its factory and kind but keeps an instance that is already
    // loaded.
    Entry& e = entries_[name];
    e.factory = std::move(factory);
    e.kind = kind;
}

QWidget* ScreenRegistry::form(const QString& name) const
{
    const auto it = entries_.constFind(name);
    return it == entries_.constEnd() ? nullptr : it->form.data();
}

QStringList ScreenRegistry::loaded() const
{
    QStringList names;
    for (auto it = entries_.constBegin(); it != entries_.constEnd(); ++it)
        if (it->form)
            names << it.key();
    // Sorted because QHash iteration order is unspecified.
    names.sort();
    return names;
}

QWidget* ScreenRegistry::show(const QString& name)
{
    const auto it = entries_.find(name);
    if (it == entries_.end() || !it->factory)
        return nullptr;
    Entry& e = *it;
    if (!e.form) {
        QWidget* w = e.factory();
        // A factory that returns nullptr leaves the form unloaded.
        if (!w)
            return nullptr;
        if (w->objectName().isEmpty())
            w->setObjectName(name);
        // Closing the window deletes the form, the entry's QPointer then reads null, and the next
        // show makes a fresh instance.
        w->setAttribute(Qt::WA_DeleteOnClose);
        e.form = w;
        if (e.kind == Kind::Child && area_) {
            // The form's own size is kept and the frame is sized to it plus its margins, e.g. a
            // 400 x 300 form in a frame with 4-pixel margins all round gives 408 x 308.
            const QSize size = w->size();
            QMdiSubWindow* sub = area_->addSubWindow(w, Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
            sub->setSystemMenu(nullptr);
            sub->setAttribute(Qt::WA_DeleteOnClose);
            e.sub = sub;
            // A form closed from inside leaves no empty frame behind.
            connect(w, &QObject::destroyed, sub, [sub] { sub->deleteLater(); });
            sub->show();
            const QMargins m = sub->contentsMargins();
            sub->resize(size + QSize(m.left() + m.right(), m.top() + m.bottom()));
            // At the area's top left, not where the area's placement finds room.
            sub->move(0, 0);
        }
    }
    if (e.sub) {
        e.sub->show();
        e.sub->raise();
        // For a child form the activated signal comes through the connection made in setMdiArea,
        // not from here.
        area_->setActiveSubWindow(e.sub);
    } else {
        e.form->show();
        e.form->raise();
        e.form->activateWindow();
        emit activated(e.form);
    }
    return e.form;
}

void ScreenRegistry::unload(const QString& name)
{
    const auto it = entries_.find(name);
    if (it == entries_.end() || !it->form)
        return;
    // The entry is cleared before anything is deleted, so isLoaded is false at once although the
    // deletion waits.
    QPointer<QWidget> w = it->form;
    QPointer<QMdiSubWindow> sub = it->sub;
    it->form = nullptr;
    it->sub = nullptr;
    // Destroyed once the running event handler is done: a form often
    // unloads itself from its own button.
    if (sub) {
        // Deleting the frame also deletes the form, which is its child.
        sub->hide();
        sub->deleteLater();
    } else if (w) {
        w->hide();
        w->deleteLater();
    }
}

ScreenRegistry& screens()
{
    static ScreenRegistry registry;
    return registry;
}
