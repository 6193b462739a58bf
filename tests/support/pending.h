#pragma once
// A statement sent without waiting for its answer, so that a test can drive a
// second session step by step and see it wait for the first session's locks.

#include "db/connection.h"
#include "db/errors.h"
#include "error.h"

#include <libpq-fe.h>

#include <chrono>
#include <string>
#include <thread>
#include <utility>

namespace robyv::test {

class Pending {
public:
    Pending(db::Connection& c, const std::string& sql) : c_(c) {
        if (PQsendQuery(c_.handle(), sql.c_str()) != 1) throw Error(PQerrorMessage(c_.handle()));
    }
    Pending(const Pending&) = delete;
    Pending& operator=(const Pending&) = delete;
    // A test that failed early still leaves the session ready for the next statement.
    ~Pending() {
        if (!done_) outcome();
    }

    // True as soon as the server shows the statement waiting for a lock that
    // another session holds; false when it finished without waiting.
    bool waits(db::Connection& observer) {
        using namespace std::chrono_literals;
        const std::string pid = std::to_string(PQbackendPID(c_.handle()));
        for (auto until = std::chrono::steady_clock::now() + 30s; std::chrono::steady_clock::now() < until;) {
            if (PQconsumeInput(c_.handle()) != 1) throw Error(PQerrorMessage(c_.handle()));
            if (!PQisBusy(c_.handle())) return false;
            if (observer.execute("SELECT cardinality(pg_blocking_pids($1::int)) > 0", {pid}).text(0, 0) == "t")
                return true;
            std::this_thread::sleep_for(5ms);
        }
        throw Error("the statement neither finished nor waited for a lock");
    }

    // The statement's answer; its failure as DbError, as Connection::execute gives it.
    db::Result finish() {
        done_ = true;
        db::PgResultPtr last;
        while (db::PgResultPtr r{PQgetResult(c_.handle())}) last = std::move(r);
        const auto status = last ? PQresultStatus(last.get()) : PGRES_FATAL_ERROR;
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) db::ThrowStatementError(last.get(), c_.handle());
        return db::Result(std::move(last));
    }

    // The SQLSTATE it ended with (empty on success) and the server's primary message.
    std::pair<std::string, std::string> outcome() {
        done_ = true;
        std::pair<std::string, std::string> out;
        while (db::PgResultPtr r{PQgetResult(c_.handle())}) {
            if (PQresultStatus(r.get()) != PGRES_FATAL_ERROR) continue;
            const char* state = PQresultErrorField(r.get(), PG_DIAG_SQLSTATE);
            const char* message = PQresultErrorField(r.get(), PG_DIAG_MESSAGE_PRIMARY);
            out = {state ? state : "?", message ? message : ""};
        }
        return out;
    }

private:
    db::Connection& c_;
    bool done_ = false;
};

}  // namespace robyv::test
