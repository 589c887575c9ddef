#pragma once

#include <QHash>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>

class QWidget;

// The screens of the program by form name: one instance per form, made by
// its factory when it is first shown and destroyed when it is unloaded.
// Child forms open inside the main window's MDI area without a close box, at
// its top left corner; top-level forms are windows of their own. Screens find one another only
// through here.
class ScreenRegistry : public QObject {
    Q_OBJECT
public:
    enum class Kind { Child, TopLevel };
    using Factory = std::function<QWidget*()>;

    explicit ScreenRegistry(QObject* parent = nullptr);
    ~ScreenRegistry() override;

    // The area child forms open in; without one they open as windows.
    void setMdiArea(QMdiArea* area);
    QMdiArea* mdiArea() const { return area_; }

    void registerForm(const QString& name, Factory factory, Kind kind = Kind::Child);

    // Loads the form when it is not loaded, shows it and brings it to the
    // front. nullptr for a form nobody registered.
    QWidget* show(const QString& name);
    // Hides and destroys the form; a form that is not loaded is left alone.
    void unload(const QString& name);
    bool isLoaded(const QString& name) const { return form(name) != nullptr; }
    // The loaded instance, nullptr when not loaded.
    QWidget* form(const QString& name) const;
    template <class T>
    T* formAs(const QString& name) const
    {
        return qobject_cast<T*>(form(name));
    }
    QStringList loaded() const;

signals:
    // A child form became the active one, or a top-level form was shown.
    void activated(QWidget* form);

private:
    struct Entry {
        Factory factory;
        Kind kind = Kind::Child;
        QPointer<QWidget> form;
        QPointer<QMdiSubWindow> sub;
    };
    QHash<QString, Entry> entries_;
    QPointer<QMdiArea> area_;
};

// The program's registry.
ScreenRegistry& screens();
