# zorim_bignum computes on GMP (scripts/setup.sh installs libgmp-dev).
find_library(ZORIM_GMP_LIBRARY gmp REQUIRED)
find_path(ZORIM_GMP_INCLUDE gmp.h REQUIRED)
target_include_directories(${plugin} PRIVATE ${ZORIM_GMP_INCLUDE})
target_link_libraries(${plugin} PRIVATE ${ZORIM_GMP_LIBRARY})
