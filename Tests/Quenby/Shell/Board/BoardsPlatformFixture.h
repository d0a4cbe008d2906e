#pragma once

#include "Shell/Board/BoardModel.h"
#include "Shell/Board/PlatformBoardsModel.h"

#include "Board/BoardCard.h"
#include "Board/BoardLayout.h"
#include "Support/JSONValue.h"

#include "Quenby/Shell/PlatformModelFixture.h"
#include "Support/RunTask.h"
#include "Support/VirtualTime.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <memory>

namespace quenby::test {

// Board models over the fake platform: a platform model whose clock and timers are one
// virtual time, the window's boards model linked into it, and the board-model cache emptied
// at the start (a model an earlier test left for the same board id would stand in for the
// live one) and at the end. Nothing is made until the test asks, so it can set up the
// platform first.
class BoardsPlatformFixture : public PlatformModelFixture
{
public:
    BoardsPlatformFixture() { BoardModel::resetCache(); }
    ~BoardsPlatformFixture() override
    {
        BoardModel::resetCache();
        boardsList.reset();
        // Before the virtual time goes: the model's timers are made from it.
        model.reset();
    }

    [[nodiscard]] PlatformModel::Services boardServices()
    {
        PlatformModel::Services made = services();
        made.clock = std::shared_ptr<TestClock>(std::shared_ptr<TestClock>(), &time.clock());
        made.timers = [this] { return time.timer(); };
        return made;
    }

    // The platform model with the window's boards model, not probed yet.
    PlatformModel &makeBoards()
    {
        make(boardServices());
        boardsList = std::make_unique<PlatformBoardsModel>(*model);
        return *model;
    }

    // Probes the platform (which reads the boards) and forgets the requests of the probe.
    void probe()
    {
        runTask(model->probe());
        EXPECT_TRUE(spinFor([this] { return sleeps.sleeping() >= 1; }));
        fake.clearRequests();
    }

    // Moves the virtual time on and lets the event loop run until `settled` holds.
    template<typename Condition> bool after(std::chrono::milliseconds step, Condition settled)
    {
        time.advance(step);
        return spinFor(settled);
    }

    [[nodiscard]] static QJsonValue qjson(const JSONValue &value)
    {
        return QJsonDocument::fromJson(JSONValue(JSONValue::Array { value }).toJSON()).array().first();
    }

    // The requests sent to `path` with `method`, their bodies as JSON objects, in order.
    [[nodiscard]] QList<QJsonObject> bodiesOf(const QByteArray &method, const QString &path) const
    {
        QList<QJsonObject> bodies;
        for (const RecordedRequest &request : fake.requests()) {
            if (request.method == method && request.path == path)
                bodies.append(QJsonDocument::fromJson(request.body).object());
        }
        return bodies;
    }

    VirtualTime time;
    std::unique_ptr<PlatformBoardsModel> boardsList;
};

} // namespace quenby::test
