#!/bin/bash
# A search as a Slurm job array, one shard per task, and a merge job that runs when every task
# has ended. Start it with  bash slurm-search.sbatch  in the folder that holds the start gene
# (shared with the nodes): it makes the folders for the logs and results, since Slurm opens each
# task's log before the task starts and a missing folder kills the task without a word, then
# submits itself.
#
# When a task failed or was cancelled, the merge names the missing lineages; then
#   bash slurm-search.sbatch --rerun 2,5
# runs those shards again (with the same CODON_* settings) and merges once more. A rerun shard
# replaces the unfinished table its cancelled task left; nothing else is forced.
#SBATCH --job-name=codon-search
#SBATCH --output=logs/search-%a.out
set -euo pipefail

shards=${CODON_SHARDS:-16}
# The tasks get the submitting shell's environment, PATH included; an absolute path does not
# depend on it.
program=${CODON_GARDEN:-$(command -v codon-garden || echo /usr/bin/codon-garden)}
gene=${CODON_GENE:-NUKL.DNA}
read -r -a search <<<"${CODON_SEARCH:---random 2000 --length 600 --seed 7 --trials 200000}"

if [ -z "${SLURM_ARRAY_TASK_ID:-}" ]; then
  rerun=
  if [ "${1:-}" = --rerun ]; then
    rerun=${2:?"slurm-search.sbatch: --rerun needs the shards to run again, such as 2 or 2,5"}
    case $rerun in
      *[!0-9,]* | ,* | *, | *,,*)
        echo "slurm-search.sbatch: --rerun needs shard numbers separated by commas, such as 2,5" >&2
        exit 1
        ;;
    esac
  elif [ $# -gt 0 ]; then
    echo "usage: bash slurm-search.sbatch [--rerun SHARDS]" >&2
    exit 1
  fi

  # A task that asks for more CPUs than a node has stays pending for good: the default is what the
  # largest node that answers and takes work has (one that is down or never came up is no
  # help), and a larger CODON_CPUS is refused here.
  largest=$(sinfo -h -N -r -t idle,mixed,allocated,completing -o %c | tr -d '+' | sort -n | tail -n 1)
  if [ -z "$largest" ]; then
    echo "slurm-search.sbatch: sinfo shows no responding node" >&2
    exit 1
  fi
  cpus=${CODON_CPUS:-$largest}
  if ! [ "$cpus" -ge 1 ] 2>/dev/null || [ "$cpus" -gt "$largest" ]; then
    echo "slurm-search.sbatch: CODON_CPUS=$cpus, but the largest responding node has $largest CPUs; set CODON_CPUS to 1..$largest" >&2
    exit 1
  fi

  mkdir -p logs
  if [ -n "$rerun" ]; then
    [ -d results ] || { echo "slurm-search.sbatch: no results folder to rerun shards into" >&2; exit 1; }
    [ ! -e whole ] || { echo "slurm-search.sbatch: whole exists, so the search was merged; move it away first" >&2; exit 1; }
    array=$rerun
  else
    if [ -e results ] || [ -e whole ]; then
      echo "slurm-search.sbatch: results or whole exists; move it away first" >&2
      exit 1
    fi
    mkdir results
    array=1-$shards
  fi
  export CODON_SHARDS=$shards CODON_GARDEN=$program CODON_GENE=$gene
  job=$(sbatch --parsable --array="$array" --cpus-per-task="$cpus" "$0")
  # afterany: the merge runs even when a task failed, and then names what is missing.
  merge=$(sbatch --parsable --dependency="afterany:${job%%;*}" --job-name=codon-merge \
    --output=logs/merge.out --wrap "exec '$program' search --merge results -o whole")
  echo "submitted the search as job ${job%%;*} and its merge as job ${merge%%;*}; the merged table is whole/lineages.tsv"
  exit 0
fi

exec "$program" search "$gene" "${search[@]}" --jobs "$SLURM_CPUS_PER_TASK" \
  --shard "$SLURM_ARRAY_TASK_ID/$shards" --out results --quiet
