#pragma once
// A PostgreSQL database of a test case's own on the server LUDO_TEST_POSTGRES names (a libpq
// connection string; scripts/test starts a private server), dropped when the object goes.
#include <pqxx/pqxx>

#include <cstdlib>
#include <string>

#include <unistd.h>

class TestDatabase {
public:
    // The server LUDO_TEST_POSTGRES names, "" when it names none (the cases are then skipped).
    static std::string Server() {
        const char* base = std::getenv("LUDO_TEST_POSTGRES");
        return base ? base : "";
    }
    // Creates "<prefix>_<pid>_<n>" on that server.
    explicit TestDatabase(const std::string& prefix) : base(Server()) {
        static int counter = 0;
        name = prefix + "_" + std::to_string(::getpid()) + "_" + std::to_string(++counter);
        pqxx::connection c(base);
        pqxx::nontransaction w(c);
        w.exec("CREATE DATABASE " + w.quote_name(name));
    }
    ~TestDatabase() {
        pqxx::connection c(base);
        pqxx::nontransaction w(c);
        w.exec("DROP DATABASE IF EXISTS " + w.quote_name(name));
    }
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    // The connection string of this database.
    std::string Connection() const { return base + " dbname=" + name; }

private:
    std::string base;
    std::string name;
};
