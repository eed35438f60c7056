#pragma once
// The drag and drop of the shell views: a drag offers a copy only (see
// shell_transfer.h), and a drop is accepted as a copy and handed on as a
// request for the folder under the pointer; the view itself never changes
// the file system or rearranges its items.

#include "platform/shell/shell_transfer.h"

#include "core/messages.h"

#include <QAbstractItemView>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
#include <functional>
#include <optional>
#include <string>

namespace platform::shell {

template <typename View>
class ShellDragView : public View {
public:
    // The folder a drop at pos (in viewport coordinates) goes into; "" none.
    using FolderAt = std::function<QString(const QPoint& pos)>;
    // Gets the request of an accepted drop, after the drop has finished.
    using DropHandler = std::function<void(const DropRequest& request)>;

    explicit ShellDragView(QWidget* parent = nullptr) : View(parent)
    {
        this->setDragEnabled(true);
        this->setAcceptDrops(true);
        this->setDropIndicatorShown(true);
        this->setDragDropMode(QAbstractItemView::DragDrop);
        this->setDefaultDropAction(Qt::CopyAction);
    }

    void SetDropHandling(FolderAt folderAt, DropHandler handler)
    {
        folderAt_ = std::move(folderAt);
        handler_ = std::move(handler);
    }

protected:
    void startDrag(Qt::DropActions) override { StartCopyOnlyDrag(this); }

    // The view's own handling scrolls, expands and shows where the drop
    // goes; whether it is taken is decided here.
    void dragEnterEvent(QDragEnterEvent* event) override
    {
        View::dragEnterEvent(event);
        Consider(event);
    }
    void dragMoveEvent(QDragMoveEvent* event) override
    {
        View::dragMoveEvent(event);
        Consider(event);
    }

    void dropEvent(QDropEvent* event) override
    {
        this->stopAutoScroll();
        this->setState(QAbstractItemView::NoState);
        this->viewport()->update();
        const std::optional<DropRequest> request = Request(event);
        if (!request) {
            event->ignore();
            return;
        }
        event->setDropAction(Qt::CopyAction);
        event->accept();
        // After the drop has finished: the source program is not kept
        // waiting, and the request may ask questions.
        QTimer::singleShot(0, this, [this, request = *request] { Hand(request); });
    }

private:
    std::optional<DropRequest> Request(const QDropEvent* event) const
    {
        if (!folderAt_ || !handler_ || !(event->possibleActions() & Qt::CopyAction))
            return std::nullopt;
        return RequestForDrop(event->mimeData(), event->modifiers(), folderAt_(event->position().toPoint()));
    }

    void Consider(QDragMoveEvent* event)
    {
        if (Request(event)) {
            event->setDropAction(Qt::CopyAction);
            event->accept();
        } else {
            event->ignore();
        }
    }

    void Hand(const DropRequest& request)
    {
        if (!request.refused.isEmpty()) {
            core::ShowMessage(
                "These entries were not taken: their names are not valid UTF-8, so they cannot be handled safely:\n" +
                request.refused.join('\n').toStdString());
        }
        if (!request.sources.isEmpty())
            handler_(request);
    }

    FolderAt folderAt_;
    DropHandler handler_;
};

}  // namespace platform::shell
