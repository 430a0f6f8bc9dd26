# The browser edition's toolchain: Debian's clang and lld for wasm32-wasi,
# with wasi-libc and libc++ for that target (clang-22, lld-22, wasi-libc,
# libc++-22-dev-wasm32, libclang-rt-22-dev-wasm32). Debian installs libc++'s
# headers under the wasm32-wasi triple, which wasm32-wasip1 does not find.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR wasm32)
set(CMAKE_C_COMPILER clang-22)
set(CMAKE_CXX_COMPILER clang++-22)
set(CMAKE_C_COMPILER_TARGET wasm32-wasi)
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasi)
set(CMAKE_EXECUTABLE_SUFFIX ".wasm")
# The libc++abi for this target has no exception runtime. The driver calls
# the target's name deprecated; the desktop builds keep the deprecation
# warnings that matter for our code.
set(CMAKE_CXX_FLAGS_INIT "-fno-exceptions -Wno-deprecated")
set(CMAKE_C_FLAGS_INIT "-Wno-deprecated")
# No archiver for wasm comes with these packages: the core is a set of
# objects here, which the linker leaves out of the module where unused.
set(KORVANE_WEB ON CACHE BOOL "" FORCE)
