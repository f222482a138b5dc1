// The addition-table lookups at collection scale: the in-memory index that
// DBFCAT answers from, against a plain scan of the table held in memory and
// against the scan with one seek and one read per record from the file.
// The lookups are those a conversion of the synthetic catalogue makes.
#include <fcntl.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>

#include "bench/bench_catalogues.h"
#include "warajevo/addition_table.h"

namespace vorlik::bench {
namespace {

constexpr std::int64_t kFirstRecordOffset = 66;

struct Fixture {
  std::string Table;                      // the records of ADDITION.DBF, as DBFCAT holds them
  std::vector<AdditionLookupCall> Calls;  // those that reach the table (key not blank)
};

// The first record in file order whose kind answers and whose compared
// bytes equal the key; compared bytes past the record never match.
std::int64_t ScanAddition(const unsigned char* table, std::size_t size, char kind,
                          const std::string& key) {
  const std::size_t start = kind == 0 ? 3 : 2;
  if (start + key.size() > kAdditionRecordSize) return AdditionIndex::kNotFound;
  for (std::size_t i = 0; (i + 1) * kAdditionRecordSize <= size; ++i) {
    const unsigned char* record = table + i * kAdditionRecordSize;
    const unsigned char k = record[1];
    const bool kind_ok = kind == 0 ? (k == 'T' || k == 'S' || k == 'M') : k == kind;
    if (kind_ok && std::memcmp(record + start, key.data(), key.size()) == 0)
      return static_cast<std::int64_t>(i);
  }
  return AdditionIndex::kNotFound;
}

// The kind of lookup that a lookup's kind character stands for.
AdditionLookup LookupOf(char kind) {
  switch (kind) {
    case 'P':
      return AdditionLookup::kPublisher;
    case 'V':
      return AdditionLookup::kProgramType;
    case 'J':
      return AdditionLookup::kLanguage;
    default:
      return AdditionLookup::kFileEntry;
  }
}

// The lookups are taken in a walk that visits all kinds and all parts of
// the table even when a slow benchmark runs only a few iterations.
std::size_t Next(std::size_t i, std::size_t count) {
  return (i + 7919) % count;
}

bool Blank(const std::string& key) {
  return key.find_first_not_of(' ') == std::string::npos;
}

const Fixture& FixtureFor(std::size_t records) {
  static std::map<std::size_t, Fixture> fixtures;
  auto found = fixtures.find(records);
  if (found != fixtures.end()) return found->second;
  const WarajevoCatalogue catalogue = MakeWarajevoCatalogue(records);
  Fixture fixture;
  fixture.Table = catalogue.AdditionRecords;
  for (const AdditionLookupCall& call : LookupCallsOf(catalogue))
    if (!Blank(call.Key)) fixture.Calls.push_back(call);

  // The index must give the scan's answers, or the timings compare nothing.
  AdditionIndex index;
  const auto* bytes = reinterpret_cast<const unsigned char*>(fixture.Table.data());
  index.Assign(bytes, fixture.Table.size());
  // A sample of the lookups; a smaller one at the largest sizes, where
  // each scan reads most of a table of hundreds of megabytes.
  const std::size_t samples = records > 100000 ? 200 : 2000;
  const std::size_t step = fixture.Calls.size() / samples + 1;
  for (std::size_t i = 0; i < fixture.Calls.size(); i += step) {
    const AdditionLookupCall& q = fixture.Calls[i];
    if (index.Find(MakeAdditionKey(LookupOf(q.Kind), q.Key)) !=
        ScanAddition(bytes, fixture.Table.size(), q.Kind, q.Key)) {
      std::fprintf(stderr, "index and scan differ at lookup %zu\n", i);
      std::abort();
    }
  }
  return fixtures.emplace(records, std::move(fixture)).first->second;
}

// One lookup per iteration, the index built and warm.
void BM_IndexFind(benchmark::State& state) {
  const Fixture& fixture = FixtureFor(static_cast<std::size_t>(state.range(0)));
  AdditionIndex index;
  index.Assign(reinterpret_cast<const unsigned char*>(fixture.Table.data()), fixture.Table.size());
  for (const AdditionLookupCall& q : fixture.Calls)
    index.Find(MakeAdditionKey(LookupOf(q.Kind), q.Key));
  std::size_t i = 0;
  for (auto _ : state) {
    const AdditionLookupCall& q = fixture.Calls[i];
    benchmark::DoNotOptimize(index.Find(MakeAdditionKey(LookupOf(q.Kind), q.Key)));
    i = Next(i, fixture.Calls.size());
  }
  state.SetItemsProcessed(state.iterations());
}

// All the lookups of one conversion, the index built from nothing.
void BM_IndexWholeRun(benchmark::State& state) {
  const Fixture& fixture = FixtureFor(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    AdditionIndex index;
    index.Assign(reinterpret_cast<const unsigned char*>(fixture.Table.data()),
                 fixture.Table.size());
    for (const AdditionLookupCall& q : fixture.Calls)
      benchmark::DoNotOptimize(index.Find(MakeAdditionKey(LookupOf(q.Kind), q.Key)));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(fixture.Calls.size()));
}

// One lookup per iteration, answered by a scan of the table in memory.
void BM_ScanInMemory(benchmark::State& state) {
  const Fixture& fixture = FixtureFor(static_cast<std::size_t>(state.range(0)));
  const auto* bytes = reinterpret_cast<const unsigned char*>(fixture.Table.data());
  std::size_t i = 0;
  for (auto _ : state) {
    const AdditionLookupCall& q = fixture.Calls[i];
    benchmark::DoNotOptimize(ScanAddition(bytes, fixture.Table.size(), q.Kind, q.Key));
    i = Next(i, fixture.Calls.size());
  }
  state.SetItemsProcessed(state.iterations());
}

// One lookup per iteration, answered by the scan without memory of the
// table: a seek to the first record, then one read per record.
void BM_ScanFromFile(benchmark::State& state) {
  const Fixture& fixture = FixtureFor(static_cast<std::size_t>(state.range(0)));
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("vorlik-bench-addition-" + std::to_string(::getpid()) + ".dbf"))
                               .string();
  {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) {
      state.SkipWithError("cannot write the table file");
      return;
    }
    const std::string header(static_cast<std::size_t>(kFirstRecordOffset), '\0');
    std::fwrite(header.data(), 1, header.size(), out);
    std::fwrite(fixture.Table.data(), 1, fixture.Table.size(), out);
    std::fclose(out);
  }
  const int handle = ::open(path.c_str(), O_RDONLY);
  std::size_t i = 0;
  unsigned char record[kAdditionRecordSize + 1] = {};
  for (auto _ : state) {
    const AdditionLookupCall& q = fixture.Calls[i];
    const std::size_t start = q.Kind == 0 ? 3 : 2;
    std::int64_t found = AdditionIndex::kNotFound;
    ::lseek(handle, kFirstRecordOffset, SEEK_SET);
    for (std::int64_t n = 0;
         ::read(handle, record, kAdditionRecordSize) == static_cast<ssize_t>(kAdditionRecordSize);
         ++n) {
      const unsigned char k = record[1];
      const bool kind_ok = q.Kind == 0 ? (k == 'T' || k == 'S' || k == 'M') : k == q.Kind;
      if (kind_ok && start + q.Key.size() <= kAdditionRecordSize &&
          std::memcmp(record + start, q.Key.data(), q.Key.size()) == 0) {
        found = n;
        break;
      }
    }
    benchmark::DoNotOptimize(found);
    i = Next(i, fixture.Calls.size());
  }
  ::close(handle);
  std::filesystem::remove(path);
  state.SetItemsProcessed(state.iterations());
}

// 1M and 4M: the index and the table far beyond the reach of the TLB, as in
// a conversion of the largest collections, without its system calls.
BENCHMARK(BM_IndexFind)->Arg(5000)->Arg(20000)->Arg(80000)->Arg(1000000)->Arg(4000000);
BENCHMARK(BM_IndexWholeRun)->Arg(5000)->Arg(20000)->Arg(80000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanInMemory)->Arg(5000)->Arg(20000)->Arg(80000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScanFromFile)->Arg(5000)->Arg(20000)->Arg(80000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vorlik::bench

BENCHMARK_MAIN();
