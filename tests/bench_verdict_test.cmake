# scripts/bench.sh closes with one verdict line: fed a report with measures over their limit in
# every form the benchmark programs print, it names each of them and fails; fed one without, it
# passes.
#   cmake -DROOT=<source root> -P bench_verdict_test.cmake
cmake_minimum_required(VERSION 3.25)
set(verdict ${ROOT}/scripts/bench_verdict.sh)
set(reports ${ROOT}/tests/data/bench)

execute_process(COMMAND ${verdict} ${reports}/report_over.txt "tornivo_paint_bench (status 1)"
                OUTPUT_VARIABLE out RESULT_VARIABLE rc)
set(expected "Verdict: over its limit: Write/compressed, peak memory opening the plain project, \
Start in a new process, VesselQ2, Photo/built-in, First photo/wood, First photo shown. did not \
run to its end: tornivo_paint_bench (status 1).\n")
if(NOT rc EQUAL 1 OR NOT out STREQUAL expected)
  message(FATAL_ERROR "over the limit: status ${rc}, said\n${out}instead of\n${expected}")
endif()

execute_process(COMMAND ${verdict} ${reports}/report_within.txt
                OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT out STREQUAL "Verdict: every measure within its limit.\n")
  message(FATAL_ERROR "within the limits: status ${rc}, said\n${out}")
endif()
