#!/bin/bash
# A search as a Slurm job array, one shard per task, and a merge job that runs when every task
# has ended. Start it with  bash slurm-search.sbatch  in the folder that holds the start gene
# (shared with the nodes): it makes the folders for the logs and results, since Slurm opens each
# task's log before the task starts and a missing folder kills the task without a word, then
# submits itself.
#SBATCH --job-name=codon-search
#SBATCH --output=logs/search-%a.out
set -euo pipefail

shards=${CODON_SHARDS:-16}
cpus=${CODON_CPUS:-32}
# The tasks get the submitting shell's environment, PATH included; an absolute path does not
# depend on it.
program=${CODON_GARDEN:-$(command -v codon-garden || echo /usr/bin/codon-garden)}
gene=${CODON_GENE:-NUKL.DNA}
read -r -a search <<<"${CODON_SEARCH:---random 2000 --length 600 --seed 7 --trials 200000}"

if [ -z "${SLURM_ARRAY_TASK_ID:-}" ]; then
  mkdir -p logs
  if [ -e results ] || [ -e whole ]; then
    echo "slurm-search.sbatch: results or whole exists; move it away first" >&2
    exit 1
  fi
  mkdir results
  export CODON_SHARDS=$shards CODON_GARDEN=$program CODON_GENE=$gene
  job=$(sbatch --parsable --array="1-$shards" --cpus-per-task="$cpus" "$0")
  # afterany: the merge runs even when a task failed, and then names what is missing.
  merge=$(sbatch --parsable --dependency="afterany:${job%%;*}" --job-name=codon-merge \
    --output=logs/merge.out --wrap "exec '$program' search --merge results -o whole")
  echo "submitted the search as job ${job%%;*} and its merge as job ${merge%%;*}; the merged table is whole/lineages.tsv"
  exit 0
fi

exec "$program" search "$gene" "${search[@]}" --jobs "$SLURM_CPUS_PER_TASK" \
  --shard "$SLURM_ARRAY_TASK_ID/$shards" --out results --quiet
