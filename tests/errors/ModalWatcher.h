#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <functional>

/// Answers modal dialogs while a test runs code that opens them: each newly shown modal widget
/// is recorded by class name and handed to the action, which should close it (it is rejected
/// afterwards if the action left it open).
class ModalWatcher : public QObject
{
public:
    using Action = std::function<void(QWidget *)>;
    explicit ModalWatcher(Action action = {});

    QStringList shown;

private:
    void poll();
    Action m_action;
    QTimer m_timer;
    QList<QPointer<QWidget>> m_seen;
};
