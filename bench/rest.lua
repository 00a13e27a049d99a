-- wrk script for the REST benchmarks. Environment: BENCH_FILE (the seed's JSON), BENCH_MODE
-- (save | tree | row). Prints one JSON line with throughput and latency percentiles.
local file = io.open(os.getenv("BENCH_FILE"))
local seed = file:read("*a")
file:close()
local mode = os.getenv("BENCH_MODE")

local function field(name) return seed:match('"' .. name .. '":"(.-)"') end
local token, key, book = field("token"), field("key"), field("bookId")
local html = field("html")
local ids = {}
for id in seed:match('"sectionIds":%[(.-)%]'):gmatch('"(.-)"') do ids[#ids + 1] = id end

wrk.headers["apikey"] = key
wrk.headers["Authorization"] = "Bearer " .. token
wrk.headers["Content-Type"] = "application/json"
wrk.headers["Accept-Profile"] = "public"

local counter = 0
function request()
  counter = counter + 1
  local id = ids[(counter % #ids) + 1]
  if mode == "save" then
    local body = '{"content":{"html":"' .. html .. counter .. '"},"word_count":' .. (990 + counter % 7) .. '}'
    return wrk.format("PATCH", "/rest/v1/sections?id=eq." .. id, nil, body)
  elseif mode == "tree" then
    return wrk.format("GET", "/rest/v1/books?select=id,title,chapters(id,title,order_index,word_count,sections(id,title,order_index,word_count,status))&id=eq." .. book)
  else
    return wrk.format("GET", "/rest/v1/sections?select=id,title,word_count&id=eq." .. id)
  end
end

function done(summary, latency)
  io.write(string.format('{"rps":%.1f,"p50_ms":%.3f,"p99_ms":%.3f,"errors":%d}\n',
    summary.requests / (summary.duration / 1e6), latency:percentile(50) / 1000,
    latency:percentile(99) / 1000, summary.errors.status + summary.errors.connect + summary.errors.read))
end
