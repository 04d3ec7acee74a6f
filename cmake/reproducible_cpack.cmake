# Read by cpack for every package: the same source gives the same bytes.
# Every time stamp in an archive is SOURCE_DATE_EPOCH, taken from the last
# commit when it is not set, and zip's local-time stamps are made in UTC.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
    execute_process(
        COMMAND git -C "${CPACK_DRILL_SOURCE_DIR}" log -1 --format=%ct
        OUTPUT_VARIABLE drill_commit_time
        OUTPUT_STRIP_TRAILING_WHITESPACE
        RESULT_VARIABLE drill_git_result)
    if(drill_git_result EQUAL 0 AND drill_commit_time)
        set(ENV{SOURCE_DATE_EPOCH} "${drill_commit_time}")
    endif()
endif()
set(ENV{TZ} UTC)
